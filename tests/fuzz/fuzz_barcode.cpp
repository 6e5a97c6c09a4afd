// The barcode reader's picture input: whatever a QR frame holds reaches
// zbar's decoder, which parses the symbols it finds (finder patterns, format
// bits, data segments, character sets). Input: a first byte n, then a module
// matrix of (n mod 48 + 1)^2 bits, drawn 3 pixels a module on a white quiet
// zone, so the fuzzer reaches the decoder's parsing rather than the image
// search alone. The reader must come back with a count that matches its
// symbols and the event, and texts that decode, never crash.
#include "FuzzSupport.h"

#include "BarcodeReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    if (size < 1)
        return 0;
    const int n = data[0] % 48 + 1, module = 3, quiet = 4;
    const int side = (n + 2 * quiet) * module;
    TBitmap pic(side, side);
    for (int y = 0; y < side; ++y) {
        uint8_t *row = pic.ScanLine(y);
        for (int x = 0; x < side; ++x) {
            const int mx = x / module - quiet, my = y / module - quiet;
            bool dark = false;
            if (mx >= 0 && my >= 0 && mx < n && my < n) {
                const size_t bit = size_t(my) * size_t(n) + size_t(mx);
                dark = 1 + bit / 8 < size && (data[1 + bit / 8] >> (bit % 8) & 1);
            }
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = dark ? 0 : 255;
        }
    }
    TBarcodeReader reader;
    int events = 0, countInEvent = -1;
    reader.OnBarcodeDetected = [&](TBarcodeReader *r) {
        ++events;
        countInEvent = r->BarcodeCount();
    };
    reader.SetActive(true);
    reader.Picture.Assign(pic);
    const int count = reader.Scan();
    if (count != reader.BarcodeCount() || count < 0)
        fuzz::Fail("Scan's result differs from BarcodeCount");
    if ((count > 0) != (events == 1) || events > 1 || (events && countInEvent != count))
        fuzz::Fail("the detection event does not match the symbols found");
    for (int i = 0; i < count; ++i) {
        const QByteArray bytes = reader.BarcodeData(i);
        const QString text = reader.BarcodeText(i);
        if (!bytes.isEmpty() && text.isEmpty() && bytes.at(0) != '\0')
            fuzz::Fail("a symbol's bytes decode to no text");
    }
    reader.SetActive(false);
    if (reader.BarcodeCount() != 0)
        fuzz::Fail("switching the reader off keeps symbols");
    return 0;
}
