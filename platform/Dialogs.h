// Every message box, question, input box and file or folder dialog of the
// program goes through one dialog service. The program runs with the Qt
// dialogs; tests install a provider that answers from a script, so nothing
// blocks under the offscreen platform.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>
#include "WidgetsLayer.h"

class QPrinter;

// Answers, with fixed values (a message box's IDOK.. and a dialog's mrOk.. agree).
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7;
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
              mrAll = 8, mrNoToAll = 9, mrYesToAll = 10, mrClose = 11;

// Message box flags: buttons, icon and default button.
constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                   MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
                   MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
                   MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;
constexpr unsigned MB_APPLMODAL = 0x0, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_TOPMOST = 0x40000;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// Button sets of MessageDlg: combine with |, e.g. mbYes | mbNo.
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
                         mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbNoToAll = 1u << 8,
                         mbYesToAll = 1u << 9, mbClose = 1u << 11;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel, mbOKCancel = mbOK | mbCancel,
                         mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

namespace plat {

enum class MsgIcon { None, Information, Warning, Error, Question };

struct MessageRequest {
    QString caption;
    QString text;
    std::vector<int> buttons{IDOK}; // answers offered, in order shown
    int defaultButton = IDOK;       // the answer of Enter
    MsgIcon icon = MsgIcon::None;
    QString detail; // behind the box's details button (empty: none)
};

struct InputRequest {
    QString caption;
    QString prompt;
    QString value; // shown at first
    bool masked = false; // a password: the typed text is not shown
};

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString filter; // description|masks pairs: "Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*"
    int filterIndex = 1; // 1-based
    QString initialDir;
    QString fileName;
    QString defaultExt;
    bool multiSelect = false;
};

struct FileDialogResult {
    QStringList files; // the chosen file(s), or the chosen folder
    int filterIndex = 1;
};

// The provider behind every dialog.
class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // Returns one of request.buttons.
    virtual int Message(const MessageRequest &request) = 0;
    // True and the text on OK; false on Cancel.
    virtual bool Input(const InputRequest &request, QString &value) = 0;
    // True and the choice on OK; false on Cancel.
    virtual bool File(const FileDialogRequest &request, FileDialogResult &result) = 0;
    // The printer set-up: true when the operator confirmed a printer, which
    // printer then describes (device, page, orientation, or a PDF file).
    // A provider without printers cancels.
    virtual bool PrinterSetup(QPrinter &printer);
};

// The provider in use (the Qt dialogs unless one is installed).
DialogProvider &Dialogs();

// The room a window manager's title bar takes besides its caption: the
// window's icon and its three buttons with their margins.
inline constexpr int TitleBarDecorationWidth = 160;
// The least width of an input box whose caption is shown whole in its title
// bar (a bold caption, as title bars draw it, and the decoration).
int InputBoxMinimumWidth(const QString &caption);
// Installs a provider (not owned); nullptr returns to the Qt dialogs. Returns the previous one.
DialogProvider *SetDialogProvider(DialogProvider *provider);

// The program is ending (a termination signal): the modal dialogs open now
// are closed as cancelled, and from now on every dialog answers at once as
// its Escape key would, so that nothing waits for an operator. Off again
// with false.
void EndDialogs(bool on = true);

// The buttons and icon that message-box flags describe.
MessageRequest MessageRequestFromFlags(const QString &text, const QString &caption, unsigned flags);
// Hands a document to the desktop, which opens it in the application
// registered for its type. False when the desktop refused it.
bool OpenDocument(const QString &file);
// Replaces what OpenDocument does (tests record the files); returns the
// previous replacement, an empty one restores the desktop.
using DocumentOpener = std::function<bool(const QString &file)>;
DocumentOpener SetDocumentOpener(DocumentOpener opener);

// "desc|mask;mask|desc|mask" -> the Qt file dialog's "desc (mask mask);;...".
QString QtFilterFromFilter(const QString &filter);
// The masks of filter entry index (1-based), e.g. {"*.bmp", "*.png"}.
QStringList MasksOfFilter(const QString &filter, int index);
// The extension (without the dot) a name typed without one gets: the
// dialog's default extension, else that of the chosen filter entry's first
// mask when it names one ("*.bmp" gives "bmp", "*.*" none).
QString DefaultSuffix(const QString &defaultExt, const QString &filter, int index);

} // namespace plat

// Entry points the windows call.
int MessageBox(const QString &Text, const QString &Caption, unsigned Flags);
int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx = 0);
void ShowMessage(const QString &Msg);
// Cancel gives Default.
QString InputBox(const QString &Caption, const QString &Prompt, const QString &Default);
// OK: true and Value changed; Cancel: false and Value unchanged.
bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value);
// As InputQuery, the typed text masked (a password).
bool InputPassword(const QString &Caption, const QString &Prompt, QString &Value);
// The printer set-up dialog. OK: true, printer set up as chosen.
bool PrinterSetupDialog(QPrinter &Printer);
// The folder browser. OK: true and Directory set.
bool SelectDirectory(const QString &Caption, const QString &Root, QString &Directory);
// A short system sound; beeps are not dialogs, so nothing to script.
void MessageBeep(unsigned Type);

// File dialog components, kept by the windows that use them.
enum TOpenOption { ofAllowMultiSelect = 1, ofOverwritePrompt = 2, ofFileMustExist = 4, ofPathMustExist = 8 };

class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject *parent = nullptr, const QString &name = QString());
    QString Title;
    QString Filter;
    int FilterIndex = 1;
    QString InitialDir;
    QString FileName;
    QString DefaultExt; // without the dot
    unsigned Options = 0;
    QStringList Files;
    // Shows the dialog; true when the user chose.
    virtual bool Execute();

protected:
    bool run(plat::FileDialogKind kind);
};

class TSaveDialog : public TOpenDialog {
    Q_OBJECT
public:
    using TOpenDialog::TOpenDialog;
    bool Execute() override;
};
