// libgsf's headers come first: glib names a struct field "signals", which
// Qt's keyword macro would turn into something else.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include "CompoundFile.h"

#include "SysUtils.h"

#include <memory>
#include <mutex>

namespace {

// Drops one reference of a GObject when it goes out of scope.
struct Unref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, Unref>;

[[noreturn]] void Fail(const char *what)
{
    throw EInOutError(QStringLiteral("The spreadsheet's container could not be made (%1).").arg(QLatin1String(what)));
}

} // namespace

QByteArray CompoundFileBytes(const QString &Name, const QByteArray &Data)
{
    static std::once_flag init;
    std::call_once(init, [] { gsf_init(); });

    GPtr<GsfOutput> memory(gsf_output_memory_new());
    if (!memory)
        Fail("memory");
    GPtr<GsfOutfile> container(gsf_outfile_msole_new(memory.get()));
    if (!container)
        Fail("container");
    {
        const QByteArray name = Name.toUtf8();
        GPtr<GsfOutput> stream(gsf_outfile_new_child(container.get(), name.constData(), FALSE));
        if (!stream)
            Fail("stream");
        if (!gsf_output_write(stream.get(), size_t(Data.size()), reinterpret_cast<const guint8 *>(Data.constData())))
            Fail("write");
        if (!gsf_output_close(stream.get()))
            Fail("stream close");
    }
    // Closing the container writes its directory and tables and closes the
    // memory sink under it.
    if (!gsf_output_close(GSF_OUTPUT(container.get())))
        Fail("close");
    const gsf_off_t size = gsf_output_size(memory.get());
    const guint8 *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    if (!bytes || size <= 0)
        Fail("output");
    return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size));
}
