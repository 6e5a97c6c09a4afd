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

    // Each page image's events to its handlers (the QVD and Hole pages have no leave handler).
    using M = TFrmMain;
    const auto wire = [this](TImage *img, void (M::*enter)(), void (M::*leave)(),
                             void (M::*move)(TShiftState, int, int),
                             void (M::*down)(TMouseButton, TShiftState, int, int), void (M::*click)(),
                             void (M::*up)(TMouseButton, TShiftState, int, int)) {
        img->OnMouseEnter = [this, enter] { (this->*enter)(); };
        if (leave)
            img->OnMouseLeave = [this, leave] { (this->*leave)(); };
        img->OnMouseMove = [this, move](TShiftState s, int x, int y) { (this->*move)(s, x, y); };
        img->OnMouseDown = [this, down](TMouseButton b, TShiftState s, int x, int y) { (this->*down)(b, s, x, y); };
        img->OnClick = [this, click] { (this->*click)(); };
        img->OnMouseUp = [this, up](TMouseButton b, TShiftState s, int x, int y) { (this->*up)(b, s, x, y); };
    };
    wire(ImgTrans, &M::ImgTransMouseEnter, &M::ImgTransMouseLeave, &M::ImgTransMouseMove, &M::ImgTransMouseDown,
         &M::ImgTransClick, &M::ImgTransMouseUp);
    wire(ImgRefl, &M::ImgReflMouseEnter, &M::ImgReflMouseLeave, &M::ImgReflMouseMove, &M::ImgReflMouseDown,
         &M::ImgReflClick, &M::ImgReflMouseUp);
    wire(Img4Color, &M::Img4ColorMouseEnter, &M::Img4ColorMouseLeave, &M::Img4ColorMouseMove,
         &M::Img4ColorMouseDown, &M::Img4ColorClick, &M::Img4ColorMouseUp);
    wire(ImgQVD, &M::ImgQVDMouseEnter, nullptr, &M::ImgQVDMouseMove, &M::ImgQVDMouseDown, &M::ImgQVDClick,
         &M::ImgQVDMouseUp);
    wire(ImgHole, &M::ImgHoleMouseEnter, nullptr, &M::ImgHoleMouseMove, &M::ImgHoleMouseDown, &M::ImgHoleClick,
         &M::ImgHoleMouseUp);
    // The image popup of the pages that save and copy their picture (the QVD
    // and Hole pages have none).
    for (TImage *img : {ImgTrans, ImgRefl, Img4Color})
        img->PopupMenu = ImagePopUp;
    ClearHoleGrid(30);
}
