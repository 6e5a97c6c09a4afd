// Dialogs answered from a script: tests say what the next message box, input
// box or file dialog answers, and read back everything that was shown. The
// test main installs one for the whole run, so no dialog ever blocks; a test
// that scripts answers makes its own, which stands in until it goes out of scope.
#pragma once
#include "Dialogs.h"

#include <deque>
#include <vector>

namespace testsupport {

class ScriptedDialogs : public plat::DialogProvider {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    // Script: the next message box answers id (IDYES, mrNo, ...).
    void AnswerNext(int id) { answers_.push_back(id); }
    // The next input box answers text (OK) or is cancelled.
    void InputNext(const QString &text) { inputs_.push_back({true, text}); }
    void CancelNextInput() { inputs_.push_back({false, QString()}); }
    // The next file or folder dialog chooses these files (OK) or is cancelled.
    void FileNext(const QString &file, int filterIndex = 0) { files_.push_back({true, {file}, filterIndex}); }
    void FilesNext(const QStringList &files) { files_.push_back({true, files, 0}); }
    void CancelNextFile() { files_.push_back({false, {}, 0}); }
    // The next printer set-up confirms a PDF printer that writes pdfFile on an
    // A4 page without margins (landscape when asked), or is cancelled.
    void PrinterNext(const QString &pdfFile, bool landscape = false) { printers_.push_back({true, pdfFile, landscape}); }
    void CancelNextPrinter() { printers_.push_back({false, QString(), false}); }

    // Unscripted: a message box answers its default button, input, file and
    // printer dialogs are cancelled.

    struct Shown {
        enum Kind { Message, Input, File, Printer } kind;
        QString caption; // the caption or the dialog title
        QString text;    // the message, the prompt, or the filter
        plat::MessageRequest message;
        plat::FileDialogRequest file;
        int answer = 0; // message box answer; 1 OK / 0 Cancel for input and file dialogs
        plat::InputRequest input; // an input box as asked (masked or not)
    };
    const std::vector<Shown> &shown() const { return shown_; }
    std::vector<QString> messages() const; // texts of the message boxes shown
    void clear() { shown_.clear(); }
    bool allScriptUsed() const { return answers_.empty() && inputs_.empty() && files_.empty() && printers_.empty(); }

    int Message(const plat::MessageRequest &request) override;
    bool Input(const plat::InputRequest &request, QString &value) override;
    bool File(const plat::FileDialogRequest &request, plat::FileDialogResult &result) override;
    bool PrinterSetup(QPrinter &printer) override;

private:
    struct InputAnswer {
        bool ok;
        QString text;
    };
    struct FileAnswer {
        bool ok;
        QStringList files;
        int filterIndex;
    };
    std::deque<int> answers_;
    std::deque<InputAnswer> inputs_;
    std::deque<FileAnswer> files_;
    struct PrinterAnswer {
        bool ok;
        QString file;
        bool landscape;
    };
    std::deque<PrinterAnswer> printers_;
    std::vector<Shown> shown_;
    plat::DialogProvider *previous_;
};

} // namespace testsupport
