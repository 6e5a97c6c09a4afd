// The report tests show PDFs in Qt's viewer, whose PDF module keeps objects of
// its own past the viewer's end. Qt is built without frame pointers, so only
// full allocation stacks show that library's frames and let its leak
// suppressions (scripts/lsan.supp) match. Set here, for this test program
// alone, because full stacks slow every allocation.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
#endif
