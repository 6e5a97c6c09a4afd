// TBarcodeReader: the barcode reader component over zbar. A window keeps one,
// switches it Active while it reads, loads its Picture from a bitmap file and
// runs Scan; BarcodeCount tells how many symbols the last scan found, and
// OnBarcodeDetected runs inside Scan (before it returns) when it found any.
// Symbol texts come from zbar as UTF-8 bytes.
#pragma once
#include "Graphics.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

class TBarcodeReader {
public:
    TBarcodeReader();
    ~TBarcodeReader();
    TBarcodeReader(const TBarcodeReader &) = delete;
    TBarcodeReader &operator=(const TBarcodeReader &) = delete;

    // Scan reads only while the reader is active; switching it off forgets
    // the last scan's symbols.
    bool Active() const { return active_; }
    void SetActive(bool on);

    // The picture Scan reads. LoadFromFile raises the bitmap loader's errors
    // (EFOpenError, EInvalidGraphic) and leaves the picture empty then.
    class TPicture {
    public:
        void LoadFromFile(const QString &fileName);
        void Assign(const TBitmap &bitmap) { bitmap_.Assign(bitmap); }
        void Clear() { bitmap_ = TBitmap(); }
        const TBitmap &Bitmap() const { return bitmap_; }

    private:
        TBitmap bitmap_;
    } Picture;

    // Reads the picture; returns BarcodeCount. Inactive or without a picture
    // it finds nothing and the event does not run.
    int Scan();
    int BarcodeCount() const { return int(symbols_.size()); }
    // Symbol i of the last scan (0-based): its bytes as zbar gives them
    // (UTF-8), its text decoded from them, its symbology's name ("QR-Code").
    QByteArray BarcodeData(int i) const;
    QString BarcodeText(int i) const { return QString::fromUtf8(BarcodeData(i)); }
    QString BarcodeType(int i) const;

    std::function<void(TBarcodeReader *Sender)> OnBarcodeDetected;

private:
    struct Symbol {
        QByteArray data;
        QString type;
    };
    bool active_ = false;
    QVector<Symbol> symbols_;
};
