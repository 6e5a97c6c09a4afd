#include "Dialogs.h"
#include "Paths.h"
#include "WindowRules.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

QString buttonText(int id)
{
    switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("Cancel");
    case IDABORT: return QStringLiteral("&Abort");
    case IDRETRY: return QStringLiteral("&Retry");
    case IDIGNORE: return QStringLiteral("&Ignore");
    case IDYES: return QStringLiteral("&Yes");
    case IDNO: return QStringLiteral("&No");
    case mrAll: return QStringLiteral("&All");
    case mrNoToAll: return QStringLiteral("N&o to All");
    case mrYesToAll: return QStringLiteral("Yes to &All");
    case mrClose: return QStringLiteral("&Close");
    default: return QString::number(id);
    }
}

QMessageBox::ButtonRole buttonRole(int id)
{
    switch (id) {
    case IDOK: case IDYES: case mrAll: case mrYesToAll: return QMessageBox::AcceptRole;
    case IDNO: case mrNoToAll: return QMessageBox::NoRole;
    case IDCANCEL: case IDABORT: case mrClose: return QMessageBox::RejectRole;
    default: return QMessageBox::ActionRole;
    }
}

QWidget *dialogParent()
{
    QWidget *w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

// The Qt dialogs: what the program uses when no other provider is installed.
class QtDialogs : public plat::DialogProvider {
public:
    int Message(const plat::MessageRequest &r) override
    {
        plat::ModalScope modal; // also covers a dialog the desktop draws itself
        QMessageBox box(dialogParent());
        box.setWindowTitle(r.caption);
        // Messages carry names and answers from outside: shown as they are.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        if (!r.detail.isEmpty())
            box.setDetailedText(r.detail);
        static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                                  QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
        box.setIcon(icons[static_cast<int>(r.icon)]);
        std::vector<std::pair<QAbstractButton *, int>> map;
        QPushButton *escape = nullptr;
        for (int id : r.buttons) {
            QPushButton *b = box.addButton(buttonText(id), buttonRole(id));
            map.emplace_back(b, id);
            if (id == r.defaultButton)
                box.setDefaultButton(b);
            if (id == IDCANCEL || id == IDNO || (id == IDOK && r.buttons.size() == 1))
                escape = escape ? escape : b;
        }
        if (escape)
            box.setEscapeButton(escape);
        box.exec();
        for (const auto &[b, id] : map)
            if (box.clickedButton() == b)
                return id;
        return r.buttons.empty() ? IDCANCEL : (escape ? IDCANCEL : r.defaultButton);
    }

    bool Input(const plat::InputRequest &r, QString &value) override
    {
        plat::ModalScope modal;
        QInputDialog d(dialogParent());
        d.setWindowTitle(r.caption);
        d.setLabelText(r.prompt);
        d.setTextEchoMode(r.masked ? QLineEdit::Password : QLineEdit::Normal);
        d.setTextValue(r.value);
        d.setInputMode(QInputDialog::TextInput);
        // A small box would have its caption cut in the title bar. The box's
        // layout sets its size from its fields, so the text field is widened.
        if (QLineEdit *edit = d.findChild<QLineEdit *>())
            edit->setMinimumWidth(plat::InputBoxMinimumWidth(r.caption));
        if (d.exec() != QDialog::Accepted)
            return false;
        value = d.textValue();
        return true;
    }

    bool File(const plat::FileDialogRequest &r, plat::FileDialogResult &out) override
    {
        plat::ModalScope modal;
        QWidget *parent = dialogParent();
        if (r.kind == plat::FileDialogKind::Folder) {
            const QString d = QFileDialog::getExistingDirectory(parent, r.title, r.initialDir);
            if (d.isEmpty())
                return false;
            out.files = QStringList{d};
            return true;
        }
        const QString filter = plat::QtFilterFromFilter(r.filter);
        const QStringList qtFilters = filter.split(QStringLiteral(";;"));
        QString selected = r.filterIndex >= 1 && r.filterIndex <= qtFilters.size() ? qtFilters[r.filterIndex - 1]
                                                                                    : QString();
        const QString start = r.fileName.isEmpty() ? r.initialDir : plat::JoinPath(r.initialDir, r.fileName);
        // Set up as Qt's own static helpers do (folder and proposed name from
        // the start path, then mode, filter), plus the extension a name typed
        // without one gets: an open dialog checks that the file is there
        // before the program sees the name, so "ds1" must already mean
        // "ds1.bmp" to it, as it does to a save dialog.
        QFileDialog dialog(parent, r.title, start, filter);
        const bool save = r.kind == plat::FileDialogKind::Save;
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile
                                : (r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        if (!selected.isEmpty())
            dialog.selectNameFilter(selected);
        // A save adds only the extension its caller names; an open also the
        // chosen filter's, which follows the operator's choice of filter.
        const auto suffixFor = [&](int index) {
            return save ? plat::DefaultSuffix(r.defaultExt, QString(), index)
                        : plat::DefaultSuffix(r.defaultExt, r.filter, index);
        };
        dialog.setDefaultSuffix(suffixFor(std::max(1, r.filterIndex)));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &f) {
            dialog.setDefaultSuffix(suffixFor(static_cast<int>(qtFilters.indexOf(f)) + 1));
        });
        QStringList files;
        if (dialog.exec() == QDialog::Accepted) {
            files = dialog.selectedFiles();
            selected = dialog.selectedNameFilter();
        }
        if (files.isEmpty())
            return false;
        out.files = files;
        out.filterIndex = std::max(1, static_cast<int>(qtFilters.indexOf(selected)) + 1);
        return true;
    }

    bool PrinterSetup(QPrinter &printer) override
    {
        plat::ModalScope modal;
        QPrintDialog dialog(&printer, dialogParent());
        return dialog.exec() == QDialog::Accepted;
    }
};

QtDialogs g_qtDialogs;

// While the program ends on a signal nothing may wait for an operator: every
// dialog answers at once as its Escape key would, and the others are cancelled.
class EndedDialogs : public plat::DialogProvider {
public:
    int Message(const plat::MessageRequest &r) override
    {
        for (int id : r.buttons)
            if (id == IDCANCEL || id == IDNO || (id == IDOK && r.buttons.size() == 1))
                return id;
        return r.defaultButton;
    }
    bool Input(const plat::InputRequest &, QString &) override { return false; }
    bool File(const plat::FileDialogRequest &, plat::FileDialogResult &) override { return false; }
};

EndedDialogs g_endedDialogs;
bool g_dialogsEnded = false;
plat::DialogProvider *g_provider = nullptr;
plat::DocumentOpener g_documentOpener;

QString appTitle()
{
    return QCoreApplication::applicationName();
}

} // namespace

namespace plat {

bool DialogProvider::PrinterSetup(QPrinter &)
{
    return false;
}

bool OpenDocument(const QString &file)
{
    if (g_documentOpener)
        return g_documentOpener(file);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

DocumentOpener SetDocumentOpener(DocumentOpener opener)
{
    DocumentOpener old = std::move(g_documentOpener);
    g_documentOpener = std::move(opener);
    return old;
}

int InputBoxMinimumWidth(const QString &caption)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return std::max(300, QFontMetrics(bold).horizontalAdvance(caption) + TitleBarDecorationWidth);
}

DialogProvider &Dialogs()
{
    if (g_dialogsEnded)
        return g_endedDialogs;
    return g_provider ? *g_provider : g_qtDialogs;
}

void EndDialogs(bool on)
{
    g_dialogsEnded = on;
    if (!on)
        return;
    // A dialog open now runs a message loop of its own, which would hold the
    // program until someone answers it: each is closed as cancelled.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->isModal())
            d->done(QDialog::Rejected);
}

DialogProvider *SetDialogProvider(DialogProvider *provider)
{
    DialogProvider *old = g_provider;
    g_provider = provider;
    return old;
}

MessageRequest MessageRequestFromFlags(const QString &text, const QString &caption, unsigned flags)
{
    MessageRequest r;
    r.text = text;
    r.caption = caption;
    switch (flags & 0xF) {
    case MB_OKCANCEL: r.buttons = {IDOK, IDCANCEL}; break;
    case MB_ABORTRETRYIGNORE: r.buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
    case MB_YESNOCANCEL: r.buttons = {IDYES, IDNO, IDCANCEL}; break;
    case MB_YESNO: r.buttons = {IDYES, IDNO}; break;
    case MB_RETRYCANCEL: r.buttons = {IDRETRY, IDCANCEL}; break;
    default: r.buttons = {IDOK}; break;
    }
    const size_t def = (flags >> 8) & 0xF;
    r.defaultButton = r.buttons[def < r.buttons.size() ? def : 0];
    switch (flags & 0xF0) {
    case MB_ICONERROR: r.icon = MsgIcon::Error; break;
    case MB_ICONQUESTION: r.icon = MsgIcon::Question; break;
    case MB_ICONWARNING: r.icon = MsgIcon::Warning; break;
    case MB_ICONINFORMATION: r.icon = MsgIcon::Information; break;
    default: r.icon = MsgIcon::None; break;
    }
    return r;
}

QString QtFilterFromFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // The Qt dialog matches masks with letter case; offer the upper-case form too.
        const QStringList given = masks;
        for (const QString &m : given)
            if (m.toUpper() != m && !masks.contains(m.toUpper()))
                masks << m.toUpper();
        out << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QStringList MasksOfFilter(const QString &filter, int index)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = qsizetype(index) * 2 - 1;
    if (index < 1 || at >= parts.size())
        return {};
    return parts[at].split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString DefaultSuffix(const QString &defaultExt, const QString &filter, int index)
{
    QString ext = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    if (ext.isEmpty()) {
        const QStringList masks = MasksOfFilter(filter, index);
        const QString first = masks.isEmpty() ? QString() : masks.front().trimmed();
        if (first.startsWith(QStringLiteral("*.")))
            ext = first.mid(2);
    }
    // A mask's extension with a wildcard in it names no one extension.
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        ext.clear();
    return ext;
}

} // namespace plat

int MessageBox(const QString &Text, const QString &Caption, unsigned Flags)
{
    return plat::Dialogs().Message(plat::MessageRequestFromFlags(Text, Caption, Flags));
}

int MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int /*HelpCtx*/)
{
    plat::MessageRequest r;
    r.text = Msg;
    static const char *const titles[] = {"Warning", "Error", "Information", "Confirm"};
    static const plat::MsgIcon icons[] = {plat::MsgIcon::Warning, plat::MsgIcon::Error, plat::MsgIcon::Information,
                                          plat::MsgIcon::Question, plat::MsgIcon::None};
    r.caption = DlgType == mtCustom ? appTitle() : QString::fromLatin1(titles[DlgType]);
    r.icon = icons[DlgType];
    // Buttons in a fixed order, whatever the order of the bits.
    static const std::pair<TMsgDlgButtons, int> order[] = {
        {mbYes, mrYes},       {mbNo, mrNo},         {mbOK, mrOk},           {mbCancel, mrCancel},
        {mbAbort, mrAbort},   {mbRetry, mrRetry},   {mbIgnore, mrIgnore},   {mbAll, mrAll},
        {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll}, {mbClose, mrClose}};
    r.buttons.clear();
    for (const auto &[bit, id] : order)
        if (Buttons & bit)
            r.buttons.push_back(id);
    if (r.buttons.empty())
        r.buttons.push_back(mrOk);
    // The default button is the first of Yes, OK, Yes to All that is shown.
    r.defaultButton = r.buttons.front();
    for (int id : {mrYes, mrOk, mrYesToAll})
        if (std::find(r.buttons.begin(), r.buttons.end(), id) != r.buttons.end()) {
            r.defaultButton = id;
            break;
        }
    return plat::Dialogs().Message(r);
}

void ShowMessage(const QString &Msg)
{
    plat::MessageRequest r;
    r.caption = appTitle();
    r.text = Msg;
    plat::Dialogs().Message(r);
}

QString InputBox(const QString &Caption, const QString &Prompt, const QString &Default)
{
    QString v = Default;
    InputQuery(Caption, Prompt, v);
    return v;
}

bool InputQuery(const QString &Caption, const QString &Prompt, QString &Value)
{
    QString v;
    if (!plat::Dialogs().Input(plat::InputRequest{Caption, Prompt, Value}, v))
        return false;
    Value = v;
    return true;
}

bool InputPassword(const QString &Caption, const QString &Prompt, QString &Value)
{
    plat::InputRequest r{Caption, Prompt, Value};
    r.masked = true;
    QString v;
    if (!plat::Dialogs().Input(r, v))
        return false;
    Value = v;
    return true;
}

bool PrinterSetupDialog(QPrinter &Printer)
{
    return plat::Dialogs().PrinterSetup(Printer);
}

bool SelectDirectory(const QString &Caption, const QString &Root, QString &Directory)
{
    plat::FileDialogRequest r;
    r.kind = plat::FileDialogKind::Folder;
    r.title = Caption;
    r.initialDir = Directory.isEmpty() ? Root : Directory;
    plat::FileDialogResult out;
    if (!plat::Dialogs().File(r, out) || out.files.isEmpty())
        return false;
    Directory = out.files.front();
    return true;
}

void MessageBeep(unsigned)
{
    QApplication::beep();
}

TOpenDialog::TOpenDialog(QObject *parent, const QString &name) : QObject(parent)
{
    setObjectName(name);
}

bool TOpenDialog::Execute()
{
    return run(plat::FileDialogKind::Open);
}

bool TSaveDialog::Execute()
{
    return run(plat::FileDialogKind::Save);
}

bool TOpenDialog::run(plat::FileDialogKind kind)
{
    plat::FileDialogRequest r;
    r.kind = kind;
    r.title = Title;
    r.filter = Filter;
    r.filterIndex = FilterIndex;
    // The dialog opens in the folder its caller names; a file chosen before
    // lends it only its name (a full path there would make the dialog fall
    // back to whatever folder it saw last). Without a folder of its own it
    // opens in its file's folder. An open dialog proposes a name only where
    // that file is.
    r.initialDir = InitialDir.isEmpty() ? ExtractFileDir(FileName) : InitialDir;
    r.fileName = ExtractFileName(FileName);
    if (kind == plat::FileDialogKind::Open && !r.fileName.isEmpty() &&
        !FileExists(plat::JoinPath(r.initialDir, r.fileName)))
        r.fileName.clear();
    r.defaultExt = DefaultExt;
    r.multiSelect = (Options & ofAllowMultiSelect) != 0;
    plat::FileDialogResult out;
    if (!plat::Dialogs().File(r, out) || out.files.isEmpty())
        return false;
    // A name typed without an extension gets the default one; an open dialog
    // takes it where the name as typed is no file, so that Open finds what
    // Save wrote under the same typed name.
    if (kind == plat::FileDialogKind::Save && !DefaultExt.isEmpty())
        for (QString &f : out.files)
            if (ExtractFileExt(f).isEmpty())
                f += QLatin1Char('.') + (DefaultExt.startsWith(QLatin1Char('.')) ? DefaultExt.mid(1) : DefaultExt);
    if (kind == plat::FileDialogKind::Open) {
        const QString ext = plat::DefaultSuffix(DefaultExt, Filter, out.filterIndex);
        for (QString &f : out.files)
            if (!ext.isEmpty() && ExtractFileExt(f).isEmpty() && !FileExists(f) &&
                FileExists(f + QLatin1Char('.') + ext))
                f += QLatin1Char('.') + ext;
    }
    Files = out.files;
    FileName = out.files.front();
    FilterIndex = out.filterIndex;
    return true;
}

// The file dialog components are QObjects; their meta-object code is built here.
#include "moc_Dialogs.cpp"
