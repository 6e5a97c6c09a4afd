// The controls of the mouse measuring, the hole table and the mode buttons:
// the page images' events, the hole panel's buttons, the mode glyphs and the
// key handling of the ruling and dot-size edits.
#include "Dialogs.h"
#include "main.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

// Hands the keys typed into an edit to a handler (before the edit sees them).
class KeyHook : public QObject {
public:
    KeyHook(QObject *parent, std::function<void(int)> onKey) : QObject(parent), onKey_(std::move(onKey)) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            onKey_(static_cast<QKeyEvent *>(e)->key());
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void(int)> onKey_;
};

// A mode glyph: a dark frame, and filled while the mode is on; Select shows
// a dot, the line buttons one or three lines.
QImage Glyph(int kind, bool active)
{
    QImage img(41, 41, QImage::Format_RGB32);
    img.fill(active ? QColor(255, 220, 120) : QColor(230, 230, 230));
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 2));
    if (kind == 0) {
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(20, 20), 8, 8);
    } else {
        const int lines = kind == 1 ? 1 : 3;
        for (int i = 0; i < lines; ++i) {
            const int x = lines == 1 ? 20 : 10 + 10 * i;
            p.drawLine(x, 6, x, 34);
        }
    }
    return img;
}

} // namespace

void TFrmMain::BuildMouseControls()
{
    for (int kind = 0; kind < 3; ++kind) {
        MainbtnImgs.push_back(Glyph(kind, false));
        MainbtnImgs.push_back(Glyph(kind, true));
    }
    SetGlyph(CalcManbtn, 0);
    SetGlyph(LineWidthbtn, 2);
    SetGlyph(CalcMultiLinebtn, 4);

    ClearHoleTable = new QPushButton(QStringLiteral("NEW JOB"), HolePanel);
    ClearHoleTable->setObjectName(QStringLiteral("ClearHoleTable"));
    SaveTable = new QPushButton(QStringLiteral("Save"), HolePanel);
    SaveTable->setObjectName(QStringLiteral("SaveTable"));
    if (auto *layout = qobject_cast<QBoxLayout *>(HolePanel->layout())) {
        layout->addWidget(ClearHoleTable);
        layout->addWidget(SaveTable);
    }
    SaveDialog1 = new TSaveDialog(this, QStringLiteral("SaveDialog1"));

    connect(CalcManbtn, &QPushButton::clicked, this, [this] { CalcManbtnClick(); });
    connect(LineWidthbtn, &QPushButton::clicked, this, [this] { LineWidthBtnClick(); });
    connect(CalcMultiLinebtn, &QPushButton::clicked, this, [this] { CalcMultiLinebtnClick(); });
    connect(Fokustestbtn, &QPushButton::clicked, this, [this] { FokustestbtnClick(); });
    connect(DelLastHole, &QPushButton::clicked, this, [this] { DelLastHoleClick(); });
    connect(ClearHoleTable, &QPushButton::clicked, this, [this] { ClearHoleTableClick(); });
    connect(SaveTable, &QPushButton::clicked, this, [this] { SaveTableClick(); });
    connect(PercDot, &QCheckBox::clicked, this, [this] { PercDotClick(); });
    LcmEdit->installEventFilter(new KeyHook(LcmEdit, [this](int k) { LcmEditKeyPress(k); }));
    PercEdit->installEventFilter(new KeyHook(PercEdit, [this](int k) { PercEditKeyPress(k); }));

    using B = TMouseButton;
    using S = TShiftState;
    ImgTrans->OnMouseEnter = [this] { ImgTransMouseEnter(); };
    ImgTrans->OnMouseLeave = [this] { ImgTransMouseLeave(); };
    ImgTrans->OnMouseMove = [this](S s, int x, int y) { ImgTransMouseMove(s, x, y); };
    ImgTrans->OnMouseDown = [this](B b, S s, int x, int y) { ImgTransMouseDown(b, s, x, y); };
    ImgTrans->OnClick = [this] { ImgTransClick(); };
    ImgTrans->OnMouseUp = [this](B b, S s, int x, int y) { ImgTransMouseUp(b, s, x, y); };
    ImgRefl->OnMouseEnter = [this] { ImgReflMouseEnter(); };
    ImgRefl->OnMouseLeave = [this] { ImgReflMouseLeave(); };
    ImgRefl->OnMouseMove = [this](S s, int x, int y) { ImgReflMouseMove(s, x, y); };
    ImgRefl->OnMouseDown = [this](B b, S s, int x, int y) { ImgReflMouseDown(b, s, x, y); };
    ImgRefl->OnClick = [this] { ImgReflClick(); };
    ImgRefl->OnMouseUp = [this](B b, S s, int x, int y) { ImgReflMouseUp(b, s, x, y); };
    Img4Color->OnMouseEnter = [this] { Img4ColorMouseEnter(); };
    Img4Color->OnMouseLeave = [this] { Img4ColorMouseLeave(); };
    Img4Color->OnMouseMove = [this](S s, int x, int y) { Img4ColorMouseMove(s, x, y); };
    Img4Color->OnMouseDown = [this](B b, S s, int x, int y) { Img4ColorMouseDown(b, s, x, y); };
    Img4Color->OnClick = [this] { Img4ColorClick(); };
    Img4Color->OnMouseUp = [this](B b, S s, int x, int y) { Img4ColorMouseUp(b, s, x, y); };
    ImgQVD->OnMouseEnter = [this] { ImgQVDMouseEnter(); };
    ImgQVD->OnMouseMove = [this](S s, int x, int y) { ImgQVDMouseMove(s, x, y); };
    ImgQVD->OnMouseDown = [this](B b, S s, int x, int y) { ImgQVDMouseDown(b, s, x, y); };
    ImgQVD->OnClick = [this] { ImgQVDClick(); };
    ImgQVD->OnMouseUp = [this](B b, S s, int x, int y) { ImgQVDMouseUp(b, s, x, y); };
    ImgHole->OnMouseEnter = [this] { ImgHoleMouseEnter(); };
    ImgHole->OnMouseMove = [this](S s, int x, int y) { ImgHoleMouseMove(s, x, y); };
    ImgHole->OnMouseDown = [this](B b, S s, int x, int y) { ImgHoleMouseDown(b, s, x, y); };
    ImgHole->OnClick = [this] { ImgHoleClick(); };
    ImgHole->OnMouseUp = [this](B b, S s, int x, int y) { ImgHoleMouseUp(b, s, x, y); };
    // The image popup of the pages that save and copy their picture (the QVD
    // and Hole pages have none).
    for (TImage *img : {ImgTrans, ImgRefl, Img4Color})
        img->PopupMenu = ImagePopUp;
    ClearHoleGrid(30);
}
