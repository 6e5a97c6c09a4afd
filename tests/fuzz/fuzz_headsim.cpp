// The head simulator's command parser: any byte stream the program (or
// anything else on the line) sends is split into ESC commands, each answered
// or ignored, and a command never grows the receive buffer without limit.
#include "FuzzSupport.h"

#include "HeadSimulator.h"
#include "VirtualHead.h"

namespace {

// Opens BytesReceived to the fuzzer; replies go out on the simulator's own
// pseudo-terminal, which nobody reads (what the line cannot take is dropped).
class Sim : public HeadSimulator {
public:
    using HeadSimulator::HeadSimulator;
    void Feed(const QByteArray &b) { BytesReceived(b); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    static VirtualHead head;
    static Sim *sim = new Sim(head);
    if (!sim->IsOpen())
        fuzz::Fail("the simulator has no pseudo-terminal");
    sim->Commands.clear();
    sim->ReplyDelayMs = 0;

    // The input arrives in pieces, as a serial line delivers it: the first
    // byte of the input sets the piece length.
    const QByteArray bytes = fuzz::Bytes(data, size);
    const qsizetype piece = bytes.isEmpty() ? 1 : 1 + uchar(bytes[0]) % 16;
    for (qsizetype i = 1; i < bytes.size(); i += piece)
        sim->Feed(bytes.mid(i, piece));
    sim->Poll();
    for (const QString &c : sim->Commands)
        if (c.contains(QChar(0x1B)) || c.contains(QLatin1Char('\r')) || c.contains(QLatin1Char('\n')))
            fuzz::Fail("a command holds a separator", c);
    return 0;
}
