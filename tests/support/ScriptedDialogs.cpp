/*
 * Answers the program's message, input, file and printer dialogs from queues a test fills in
 * advance, and records every dialog shown. Constructing one installs it as the dialog provider and
 * keeps the previous one, which the destructor restores, so instances must be destroyed in reverse
 * order of creation. Each dialog kind pops the front of its own queue; an empty queue gives the
 * default button or a cancel.
 */
#include "ScriptedDialogs.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <gtest/gtest.h>

namespace testsupport {

ScriptedDialogs::ScriptedDialogs() : previous_(plat::SetDialogProvider(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    plat::SetDialogProvider(previous_);
}

std::vector<QString> ScriptedDialogs::messages() const
{
    std::vector<QString> out;
    for (const Shown &s : shown_)
        if (s.kind == Shown::Message)
            out.push_back(s.text);
    return out;
}

int ScriptedDialogs::Message(const plat::MessageRequest &request)
{
    int id = request.defaultButton;
    if (!answers_.empty()) {
        id = answers_.front();
        answers_.pop_front();
    }
    // An answer the box does not offer is a fault in the test's script.
    const auto &b = request.buttons;
    if (std::find(b.begin(), b.end(), id) == b.end()) {
        // ADD_FAILURE marks the test failed but lets it go on, and the box falls back to its
        // default button so the program still receives a button it offered.
        ADD_FAILURE() << "scripted answer " << id << " is not a button of the box \"" << request.text.toStdString()
                      << "\"";
        id = request.defaultButton;
    }
    Shown s{Shown::Message, request.caption, request.text, request, {}, id, {}};
    shown_.push_back(s);
    return id;
}

bool ScriptedDialogs::Input(const plat::InputRequest &request, QString &value)
{
    InputAnswer a{false, QString()};
    if (!inputs_.empty()) {
        a = inputs_.front();
        inputs_.pop_front();
    }
    if (a.ok)
        value = a.text;
    Shown s{Shown::Input, request.caption, request.prompt, {}, {}, a.ok ? 1 : 0, request};
    shown_.push_back(s);
    return a.ok;
}

bool ScriptedDialogs::File(const plat::FileDialogRequest &request, plat::FileDialogResult &result)
{
    FileAnswer a{false, {}, 0};
    if (!files_.empty()) {
        a = files_.front();
        files_.pop_front();
    }
    if (a.ok) {
        result.files = a.files;
        // A scripted filter index of 0 keeps the index the dialog preselected.
        result.filterIndex = a.filterIndex > 0 ? a.filterIndex : request.filterIndex;
    }
    Shown s{Shown::File, request.title, request.filter, {}, request, a.ok ? 1 : 0, {}};
    shown_.push_back(s);
    return a.ok;
}

bool ScriptedDialogs::PrinterSetup(QPrinter &printer)
{
    PrinterAnswer a{false, QString(), false};
    if (!printers_.empty()) {
        a = printers_.front();
        printers_.pop_front();
    }
    if (a.ok) {
        // The printer becomes a PDF writer on A4 with zero margins, so a test can read what was
        // printed with the PdfText helpers.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(a.file);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                          a.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    }
    // The scripted file name is recorded as the text; a cancelled set-up records an empty one.
    Shown s{Shown::Printer, QStringLiteral("Printer"), a.file, {}, {}, a.ok ? 1 : 0, {}};
    shown_.push_back(s);
    return a.ok;
}

} // namespace testsupport
