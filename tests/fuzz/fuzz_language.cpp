// Language files: any contents load as the language table, and every text a
// window or message asks for comes back (a line that is missing reads as
// "<n> not found") without an error, since start-up reads them all.
#include "FuzzSupport.h"

#include "Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::EnsureApp();
    static const bool once = [] {
        plat::SetLanguageBaseDir(fuzz::ScratchDir());
        return true;
    }();
    (void)once;
    fuzz::WriteScratch(QStringLiteral("LANGUAGE/Fuzz.txt"), fuzz::Bytes(data, size));
    if (!LoadLanguage(QStringLiteral("Fuzz")))
        fuzz::Fail("an existing language file was refused");

    for (const char *marker : {"MAINMENU", "MAINPANEL", "RSFORM", "MESSAGES", "head"}) {
        const int at = LangSection(QString::fromLatin1(marker));
        for (int i = -1; i < 64; ++i) {
            (void)LangText(at + i);
            (void)LangTextNoAmp(at + i);
        }
    }
    for (int n = 0; n < 160; ++n)
        (void)LangMessage(n);
    return 0;
}
