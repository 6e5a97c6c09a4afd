// The Dot Shape page's commands: freezing a ruler reading into the image and
// the manual dot area from frozen diameters, the 3-D reference images under
// DSREF (writing, listing, loading), and the page's own controls.
#include "Analyze.h"
#include "Analyze_DotShape.h"
#include "Application.h"
#include "Canvas.h"
#include "Controls.h"
#include "Dialogs.h"
#include "DotShapeLogic.h"
#include "IniLayout.h"
#include "Language.h"
#include "PageTable.h"
#include "Paths.h"
#include "RS.h"
#include "ReportHandOver.h"
#include "Runtime.h"
#include "SysUtils.h"
#include "main.h"
#include "main_Peers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace dotshape;

// ---- freezing ruler readings --------------------------------------------------------

void TFrmMain::FreezeReading(TFreeze what)
{
    if (StartPos.X == 0 || StartPos.Y == 0 || OldMark.X == 0 || OldMark.Y == 0)
        return;
    TCanvas &cv = ImgshapePicture.Canvas();
    DrawRuler(cv, OldMark.X, OldMark.Y, true);
    cv.Pen = TPen{};
    cv.Pen.Color = clRed;
    cv.Brush.Style = bsClear;
    cv.Font.SetSize(12);
    cv.Font.Style = fsBold;
    // The reading in black with a red copy one pixel to the left (and up).
    auto twice = [&cv](int x, int y, int dy, const QString &text) {
        cv.Font.Color = clBlack;
        cv.TextOut(x, y, text);
        cv.Font.Color = clRed;
        cv.TextOut(x - 1, y + dy, text);
    };
    switch (what) {
    case TFreeze::Angle:
        cv.MoveTo(StartPos.X, StartPos.Y);
        cv.LineTo(OldMark.X, OldMark.Y);
        cv.LineTo(StartPos.X, OldMark.Y);
        twice(OldMark.X + 2, OldMark.Y, 0, AngleText->text());
        StartPos = EndPos = OldMark;
        break;
    case TFreeze::Height:
        cv.MoveTo(StartPos.X, StartPos.Y);
        cv.LineTo(StartPos.X, OldMark.Y);
        twice(StartPos.X + 2, StartPos.Y - 20, 0, HeightText->text());
        break;
    case TFreeze::Diameter: {
        const int e = std::abs(StartPos.X - OldMark.X);
        const int eh = plat::RoundInt(e * EllipseRatio);
        cv.Ellipse(StartPos.X - e, OldMark.Y - eh, StartPos.X + e, OldMark.Y + eh);
        twice(StartPos.X + e, OldMark.Y, -1, DiamText->text());
        // A 17th diameter is drawn but no longer counted.
        if (ManPtsCount < FrozenCapacity) {
            ManPts[ManPtsCount] = TPoint{StartPos.X, OldMark.Y};
            ManPtsSize[ManPtsCount] = double(e) / (zoomon + 1);
            ++ManPtsCount;
            const TManualArea a = ManualArea(ManPts, ManPtsSize, ManPtsCount, CurPixelPerInch3D, Units, zoomon + 1);
            if (a.Valid) {
                DotArea3D->setText(a.AreaText);
                LCM3D->setText(a.RulingText);
            }
        }
        break;
    }
    }
    cv.Pen = TPen{};
    DrawRuler(cv, OldMark.X, OldMark.Y, true);
    MessageBeep(0);
}

void TFrmMain::DrawDotShape1Click() { MessMode = MANMODE; }
void TFrmMain::DrawDiameter1Click() { FreezeReading(TFreeze::Diameter); }
void TFrmMain::DrawHeight1Click() { FreezeReading(TFreeze::Height); }
void TFrmMain::DrawAngle1Click() { FreezeReading(TFreeze::Angle); }

// ---- 3-D references -----------------------------------------------------------------

void TFrmMain::LoadIndexRefList()
{
    IndexRefList->clear();
    IndexRefList->addItems(RefNames(HomeDir));
}

bool TFrmMain::Load3DRef(const QString &refname)
{
    QString why;
    if (!ValidRefName(refname, &why)) {
        DSIReference = 0;
        if (!refname.isEmpty())
            ShowMessage(why);
        return false;
    }
    const QString path = RefPath(HomeDir, refname);
    if (!FileExists(path)) {
        DSIReference = 0; // no judgement against an old reference
        return false;
    }
    TBitmap ref;
    TRefPixels r;
    if (!ReadRefFile(path, ref, r, &why)) {
        // Not a reference: the one in force stays, and the list names it again.
        const int item = RefInForce.Name.isEmpty() ? -1 : IndexRefList->findText(RefInForce.Name);
        if (IndexRefList->currentIndex() != item)
            IndexRefList->setCurrentIndex(item);
        throw EInvalidGraphic(why);
    }
    DSRefPicture = ref;
    RefBeforeEdit.reset(); // chosen here: an edit of the material editor no longer gives its own back
    UseReference(RefInForceOf(refname, ref));
    // A plate check without a material takes this reference as its own.
    if (FrmReports && FrmReports->isVisible() && ActiveReportPage() == TReportPage::PlateCheck &&
        FrmReports->MaterialCombo2->currentText().isEmpty()) {
        FrmReports->MinDotRef->Picture = ref;
        FrmReports->MinDotRef->Refresh();
    }
    return true;
}

void TFrmMain::UseReference(TRefInForce r)
{
    RefInForce = r;
    RefInForce.Chosen = true;
    // The list shows the reference in force (none when it has no name
    // there), and the choice is kept for the next start.
    const int item = r.Name.isEmpty() ? -1 : IndexRefList->findText(r.Name);
    if (IndexRefList->currentIndex() != item)
        IndexRefList->setCurrentIndex(item);
    if (r.Present() && r.PlateType >= 0 && r.PlateType < DotShapeTypeCount()) {
        if (ImgPageControl->currentWidget() != DotShapeTab) {
            // The combo holds another page's list: the page takes the type
            // when it is entered.
            ini::KAVR3::D3PLATETYPE.Write(cf_inifile, r.PlateType);
        } else if (r.PlateType != PlateType3DCombo->currentIndex()) {
            // Another plate type: its camera set-up (which starts the live picture).
            PlateType3DCombo->setCurrentIndex(r.PlateType);
            PlateTypeTransChange(PlateType3DCombo);
        }
    }
    if (ini::KAVR3::D3INDEXREF.Read(cf_inifile) != item)
        ini::KAVR3::D3INDEXREF.Write(cf_inifile, item);
    // The reference is what a dot is judged against, never a result: its
    // values go to the reference texts, a dot measured here keeps its own.
    DSIReference = r.Index.value_or(0);
    ShowReferenceTexts(r.Index, r.Diameter);
    // The reference's depths are measured at from now on.
    if (r.HasDepths)
        UseDepths(r.Depth[0], r.Depth[1], r.Depth[2]);
    if (DotReadingShown) {
        ShowDSI(); // the shown dot judged against the new reference
    } else {
        // Nothing measured: the cross-section shows the reference.
        QuerSchnImgPicture = r.Picture.Empty() ? TBitmap(RefPictureSize, RefPictureSize) : r.Picture;
        if (r.Picture.Empty())
            QuerSchnImgPicture.Image().fill(Qt::white);
        ShowCrossSection();
        for (QLabel *icon : {Index3DOK, Index3DWarning, Index3DFail})
            icon->hide();
    }
    QuerSchnImg->setVisible(r.Present() || DotReadingShown);
}

void TFrmMain::KeepReferenceBeforeEdit()
{
    if (RefBeforeEdit)
        return; // the edit's first choice keeps what was in force before it
    NoteDepths();
    TKeptReference k;
    k.Ref = RefInForce;
    std::copy(DepthInForce, DepthInForce + 3, k.Depth);
    k.IndexRef = ini::KAVR3::D3INDEXREF.Read(cf_inifile);
    RefBeforeEdit = k;
}

void TFrmMain::EndReferenceEdit(bool cancelled)
{
    if (!RefBeforeEdit)
        return;
    const TKeptReference k = *RefBeforeEdit;
    RefBeforeEdit.reset();
    if (!cancelled)
        return;
    // Given back as it was: its plate type is not applied again (the
    // operator's stays), nor is one chosen that never was.
    TRefInForce again = k.Ref;
    again.PlateType = -1;
    UseReference(again);
    RefInForce = k.Ref;
    if (!k.Ref.Chosen) {
        IndexRefList->setCurrentIndex(k.IndexRef);
        ini::KAVR3::D3INDEXREF.Write(cf_inifile, k.IndexRef);
    }
    UseDepths(k.Depth[0], k.Depth[1], k.Depth[2]);
}

int TFrmMain::DotShapeTypeCount() const
{
    return int(PlateTypeListOf(TPageKind::DotShape).Offsets.size()) + std::min(CDSPlateTypesCount, 32);
}

void TFrmMain::NoteDepths()
{
    if (DepthsNoted)
        return;
    // Until a path chose depths, those the settings gave at start are in force.
    const double ds[3] = {DS10, DS30, DS60};
    for (int i = 0; i < 3; ++i)
        SettingsDepth[i] = DepthInForce[i] = plat::RoundInt(ds[i] * 1000);
    DepthsNoted = true;
}

void TFrmMain::ReloadAnalysisSettings()
{
    NoteDepths();
    const double before[3] = {DS10, DS30, DS60};
    LoadAnalysisSettings(cf_inifile);
    // The depths in force stay, but for a depth the settings file changed
    // since it was last read (typed in Settings, a device file loaded): the
    // last choice holds, whichever path made it.
    const int settings[3] = {plat::RoundInt(DS10 * 1000), plat::RoundInt(DS30 * 1000), plat::RoundInt(DS60 * 1000)};
    int depth[3];
    for (int i = 0; i < 3; ++i) {
        depth[i] = settings[i] != SettingsDepth[i] ? settings[i] : DepthInForce[i];
        SettingsDepth[i] = settings[i];
    }
    // From the depths the page measured at: a dot shown is measured again
    // only when they change, and the captions name them either way.
    DS10 = before[0];
    DS30 = before[1];
    DS60 = before[2];
    UseDepths(depth[0], depth[1], depth[2]);
}

void TFrmMain::ForgetDotShapeReading()
{
    ClearDotShapeReading();
    // The reading shown goes with its cross-section: the reference in force
    // shows in its place, or nothing.
    if (RefInForce.Present() && !RefInForce.Picture.Empty()) {
        QuerSchnImgPicture = RefInForce.Picture;
        ShowCrossSection();
        QuerSchnImg->show();
    } else {
        QuerSchnImg->hide();
    }
}

void TFrmMain::ShowDepthCaptions()
{
    const QString text = LangText(LangSection(QStringLiteral("MEASRESULT")) + 9);
    const struct {
        QLabel *l;
        double depth;
    } depths[] = {{Diameter10, DS10}, {Diameter30, DS30}, {Diameter60, DS60}};
    for (const auto &d : depths)
        d.l->setText(text + QLatin1Char('-') + QString::number(plat::RoundInt(d.depth * 1000)) + QStringLiteral("µm"));
}

void TFrmMain::UseDepths(int d10, int d30, int d60)
{
    NoteDepths();
    DepthInForce[0] = d10;
    DepthInForce[1] = d30;
    DepthInForce[2] = d60;
    const double d[3] = {d10 / 1000.0, d30 / 1000.0, d60 / 1000.0};
    const bool changed = d[0] != DS10 || d[1] != DS30 || d[2] != DS60;
    DS10 = d[0];
    DS30 = d[1];
    DS60 = d[2];
    // The captions are also drawn into saved and copied images.
    ShowDepthCaptions();
    if (!changed || !DotReadingShown)
        return;
    const TDotClick c = ShownDotClick;
    if (!DotShapeReading(c.X, c.Y, c.DragX, c.Draw)) {
        for (QWidget *w : {SB10, SB30, SB60, DX10, DX30, DX60})
            w->setEnabled(false);
        ClearDotShapeReading();
        ShowCrossSection();
    }
}

void TFrmMain::ShowReferenceTexts(std::optional<int> index, const double microns[3])
{
    const QString none = QStringLiteral(" - -");
    DI1Label->setText(index ? QString::number(*index) : none);
    const bool mil = Units == 1;
    QLabel *const texts[3] = {DI2Label, DI3Label, DI4Label};
    for (int i = 0; i < 3; ++i)
        texts[i]->setText(microns[i] < 0 ? none
                                         : plat::FormatFixed(mil ? microns[i] / MicronsPerMil : microns[i], 3, 1) +
                                               UnitText(mil));
}

bool TFrmMain::SaveDSRef(const QString &name)
{
    QString why;
    if (!ValidRefName(name, &why)) {
        ShowMessage(why);
        return false;
    }
    // A stored reference is a target materials name: it is replaced only
    // when the operator says so, else the name can be typed anew.
    if (FileExists(RefPath(HomeDir, name)) &&
        MessageDlg(QStringLiteral("The reference \"%1\" exists. Replace it?").arg(name), mtConfirmation, mbYesNo) !=
            mrYes) {
        DSNameEdit->selectAll();
        return false;
    }
    TRefValues v;
    const QString indexText = ResAlpha3D->text();
    if (indexText.trimmed() != QStringLiteral("- -")) {
        if (!ReadIndexText(indexText, v.Index))
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(indexText));
        v.HasIndex = true;
    }
    QLabel *const texts[3] = {ResDiameter10, ResDiameter30, ResDiameter60};
    for (int i = 0; i < 3; ++i)
        v.Diameter[i] = LengthTextToMicrons(texts[i]->text());
    v.PlateType = PlateType3DCombo->currentIndex();
    const double depths[3] = {DS10, DS30, DS60};
    for (int i = 0; i < 3; ++i)
        v.Depth[i] = plat::RoundInt(1000.0L * depths[i]);

    TBitmap bmp(200, 200);
    TCanvas &c = bmp.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect(Rect(0, 0, 200, 200));
    if (!QuerSchnImgPicture.Empty())
        c.Draw(0, 0, QuerSchnImgPicture);
    c.Brush.Style = bsClear;
    c.Font.Color = clLime;
    c.Font.SetHeight(12);
    c.TextOut(2, 2, QStringLiteral("REF"));
    WriteRefPixels(bmp, v);

    const QString folder = RefFolder(HomeDir);
    if (!DirectoryExists(folder) && !ForceDirectories(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
    bmp.SaveToFile(RefPath(HomeDir, name));

    if (IndexRefList->findText(name) < 0)
        LoadIndexRefList(); // the list stays sorted as the folder lists it
    IndexRefList->setCurrentIndex(IndexRefList->findText(name));
    Load3DRef(IndexRefList->currentText());
    DSNameEdit->hide();
    return true;
}

void TFrmMain::SetDSRefClick()
{
    // The last name is selected: what is typed replaces it, never appends to it.
    DSNameEdit->show();
    DSNameEdit->setFocus();
    DSNameEdit->selectAll();
    // On a scrolled panel the field is scrolled into view once laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *w = DSNameEdit->parentWidget(); w; w = w->parentWidget())
        if (auto *box = qobject_cast<QScrollArea *>(w)) {
            box->ensureWidgetVisible(DSNameEdit);
            break;
        }
}

void TFrmMain::DSNameEditKeyPress(int Key)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        if (DSNameEdit->text().isEmpty())
            DSNameEdit->hide();
        else
            SaveDSRef(DSNameEdit->text());
    } else if (Key == Qt::Key_Escape)
        DSNameEdit->hide();
}

void TFrmMain::IndexRefListChange()
{
    Load3DRef(IndexRefList->currentText());
}

// ---- controls -----------------------------------------------------------------------

namespace {

// Runs f on events of one type on a widget (label clicks, key presses).
class TEventHook : public QObject {
public:
    TEventHook(QWidget *w, QEvent::Type type, std::function<bool(QEvent *)> f)
        : QObject(w), type_(type), f_(std::move(f))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override { return e->type() == type_ && f_(e); }

private:
    QEvent::Type type_;
    std::function<bool(QEvent *)> f_;
};

void OnEvent(QWidget *w, QEvent::Type type, std::function<void()> f)
{
    new TEventHook(w, type, [f](QEvent *) {
        plat::RunHandler(f);
        return false;
    });
}

// Up-down arrows named <name>Up and <name>Down in a small frame named <name>.
QWidget *UpDown(QWidget *parent, const char *name, std::function<void()> up, std::function<void()> down)
{
    auto *box = Named(new QWidget(parent), name);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto *u = Named(new QToolButton(box), (QByteArray(name) + "Up").constData());
    auto *d = Named(new QToolButton(box), (QByteArray(name) + "Down").constData());
    u->setArrowType(Qt::UpArrow);
    d->setArrowType(Qt::DownArrow);
    l->addWidget(u);
    l->addWidget(d);
    QObject::connect(u, &QToolButton::clicked, box, [up] { plat::RunHandler(up); });
    QObject::connect(d, &QToolButton::clicked, box, [down] { plat::RunHandler(down); });
    return box;
}

} // namespace

void TFrmMain::BuildDotShapeControls()
{
    const auto run = [](auto handler) { return [handler] { plat::RunHandler(handler); }; };
    auto *grid = qobject_cast<QGridLayout *>(ShapeResPanel->layout());
    int row = grid ? grid->rowCount() : 0;
    auto place = [&](QWidget *w) {
        if (grid)
            grid->addWidget(w, row++, 0);
    };

    SB10 = UpDown(ShapeResPanel, "SB10", [this] { SB10UpClick(); }, [this] { SB10DownClick(); });
    SB30 = UpDown(ShapeResPanel, "SB30", [this] { SB30UpClick(); }, [this] { SB30DownClick(); });
    SB60 = UpDown(ShapeResPanel, "SB60", [this] { SB60UpClick(); }, [this] { SB60DownClick(); });
    DX10 = UpDown(ShapeResPanel, "DX10", [this] { DX10Click(true); }, [this] { DX10Click(false); });
    DX30 = UpDown(ShapeResPanel, "DX30", [this] { DX30Click(true); }, [this] { DX30Click(false); });
    DX60 = UpDown(ShapeResPanel, "DX60", [this] { DX60Click(true); }, [this] { DX60Click(false); });
    SetDSRef = Named(new QPushButton(QStringLiteral("Set Reference"), ShapeResPanel), "SetDSRef");
    SetDSRef->setEnabled(false);
    BR3DLabel = Named(new QLabel(ShapeResPanel), "BR3DLabel");
    for (QWidget *w : {SB10, SB30, SB60, DX10, DX30, DX60}) {
        w->setEnabled(false);
        place(w);
    }
    place(SetDSRef);
    // The name field opens right below its button, where the operator looks.
    place(DSNameEdit);
    place(BR3DLabel);
    DI1Label = Named(new QLabel(ShapeResPanel), "DI1Label");
    DI2Label = Named(new QLabel(ShapeResPanel), "DI2Label");
    DI3Label = Named(new QLabel(ShapeResPanel), "DI3Label");
    DI4Label = Named(new QLabel(ShapeResPanel), "DI4Label");
    for (QLabel *l : {DI1Label, DI2Label, DI3Label, DI4Label})
        l->hide();
    // The traffic-light icons of the structure index.
    const std::pair<QLabel *, Qt::GlobalColor> icons[] = {
        {Index3DOK, Qt::green}, {Index3DWarning, Qt::yellow}, {Index3DFail, Qt::red}};
    for (const auto &[label, colour] : icons) {
        QPixmap pm(20, 20);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(colour);
        p.drawEllipse(1, 1, 17, 17);
        p.end();
        label->setPixmap(pm);
    }

    Imgshape->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
        plat::RunHandler([=, this] { ImgshapeMouseDown(b, s, x, y); });
    };
    Imgshape->OnMouseMove = [this](TShiftState s, int x, int y) {
        plat::RunHandler([=, this] { ImgshapeMouseMove(s, x, y); });
    };
    Imgshape->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) {
        plat::RunHandler([=, this] { ImgshapeMouseUp(b, s, x, y); });
    };
    // The press handler opens the menus itself: the image menu for a right
    // click alone, the mode menu for one during a left drag.
    Imgshape->PopupMenu = nullptr;

    connect(DrawDotShape1, &QAction::triggered, this, run([this] { DrawDotShape1Click(); }));
    connect(DrawDiameter1, &QAction::triggered, this, run([this] { DrawDiameter1Click(); }));
    connect(DrawHeight1, &QAction::triggered, this, run([this] { DrawHeight1Click(); }));
    connect(DrawAngle1, &QAction::triggered, this, run([this] { DrawAngle1Click(); }));
    connect(UnderCut1, &QAction::triggered, this, run([this] { UnderCut1Click(); }));
    connect(UnderCutbtn, &QPushButton::clicked, this, run([this] { UnderCutbtnClick(); }));
    connect(SetDSRef, &QPushButton::clicked, this, run([this] { SetDSRefClick(); }));
    connect(IndexRefList, &QComboBox::activated, this, run([this] { IndexRefListChange(); }));
    new TEventHook(IndexRefList, QEvent::MouseButtonDblClick, [this](QEvent *) {
        plat::RunHandler([this] { IndexRefListChange(); });
        return false;
    });
    new TEventHook(DSNameEdit, QEvent::KeyPress, [this](QEvent *e) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        plat::RunHandler([this, key] { DSNameEditKeyPress(key); });
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    });
    // The form's drawing keys, only on this page once a start point and a mark exist.
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_D, [this] { DrawDiameter1Click(); }},
        {Qt::Key_Z, [this] { DrawHeight1Click(); }},
        {Qt::Key_A, [this] { DrawAngle1Click(); }},
        {Qt::Key_M, [this] {
             const QPoint p = Imgshape->mapFromGlobal(QCursor::pos());
             HandleRightMBtn(p.x(), p.y());
         }}};
    for (const auto &entry : keys) {
        const int key = entry.first;
        const auto f = entry.second;
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("DotShapeKey") + QKeySequence(key).toString());
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, run([this, f] {
            if (ImgPageControl->currentWidget() == DotShapeTab && StartPos.X != 0 && StartPos.Y != 0 &&
                OldMark.X != 0 && OldMark.Y != 0)
                f();
        }));
    }

    connect(BRImg, &TTrackBar::Change, this, run([this] { BRImgChange(); }));
    connect(ContImg, &TTrackBar::Change, this, run([this] { BRImgChange(); }));
    connect(EdgeFilter, &TTrackBar::Change, this, run([this] { EdgeFilterChange(); }));
    connect(BR3DTrack, &TTrackBar::Change, this, run([this] { BR3DTrackChange(); }));
    connect(ContrastCBX, &QCheckBox::toggled, this, run([this] { ContrastCBXClick(); }));
    OnEvent(BRLabel, QEvent::MouseButtonRelease, [this] { BRLabelClick(); });
    OnEvent(ContrastLabel, QEvent::MouseButtonRelease, [this] { ContrastLabelClick(); });
    OnEvent(BR3DValue, QEvent::MouseButtonDblClick, [this] { BR3DValueDblClick(); });
}
