/*
 * Gives each page goal a main window started from a fresh temporary program folder holding a copy
 * of the data tree, then clears the analysis state, the global window pointer and the folder
 * setting when the goal ends.
 */
#include "BenchWindow.h"
#include "Analyze.h"
#include "Frames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace kbench {
namespace {

// Copies every file below the data folder to the same relative path under to, making folders as
// needed; the first failed copy returns false and leaves the files copied so far.
bool CopyData(const QString &to)
{
    const QString from = QStringLiteral(KAVR_DATA_DIR);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString target = to + f.mid(from.size());
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(f, target))
            return false;
    }
    return true;
}

} // namespace

BenchWindow::BenchWindow(benchmark::State &state)
{
    EnsureApplication();
    if (!CopyData(dir_.path())) {
        state.SkipWithError("the data folder could not be copied");
        return;
    }
    // The folder is set before the window is made, so the window starts from the copied data.
    TFrmMain::ProgramFolder = dir_.path();
    window_ = std::make_unique<TFrmMain>();
    FrmMain = window_.get();
}

BenchWindow::~BenchWindow()
{
    // The global FrmMain is cleared before the window is destroyed, so it never points at a
    // deleted window.
    ResetAnalysis();
    if (window_) {
        FrmMain = nullptr;
        window_.reset();
    }
    TFrmMain::ProgramFolder.clear();
}

} // namespace kbench
