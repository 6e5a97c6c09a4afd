/*
 * Tests the dialog layer: message-box flags turned into buttons, a default and an icon, MessageDlg
 * and ShowMessage, file and folder dialogs, and the helpers that turn filter strings into Qt
 * filters, masks and default suffixes. Most tests install ScriptedDialogs. It records each dialog
 * request in shown(), and returns the answers queued in advance with AnswerNext, FileNext,
 * FilesNext or CancelNextFile. Two tests call SetDialogProvider(nullptr) to use the real
 * QMessageBox or QFileDialog instead. They drive it with timers and then put the earlier provider
 * back.
 */
#include "Dialogs.h"
#include "ScriptedDialogs.h"
#include "TestPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

TEST(Dialogs, MessageBoxFlagsGiveButtonsIconAndDefault)
{
    // Each case gives the button ids in their order, the default and the icon; the retry/cancel
    // case shows that MB_DEFBUTTON3 with only two buttons leaves the first, IDRETRY, as the
    // default.
    struct Case {
        unsigned flags;
        std::vector<int> buttons;
        int def;
        plat::MsgIcon icon;
    } cases[] = {
        {MB_OK, {IDOK}, IDOK, plat::MsgIcon::None},
        {MB_OKCANCEL | MB_ICONWARNING, {IDOK, IDCANCEL}, IDOK, plat::MsgIcon::Warning},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO, plat::MsgIcon::Question},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL, plat::MsgIcon::None},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, plat::MsgIcon::Error},
        {MB_RETRYCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON3, {IDRETRY, IDCANCEL}, IDRETRY,
         plat::MsgIcon::Information},
    };
    for (const Case &c : cases) {
        const plat::MessageRequest r = plat::MessageRequestFromFlags("t", "c", c.flags);
        EXPECT_EQ(r.buttons, c.buttons) << c.flags;
        EXPECT_EQ(r.defaultButton, c.def) << c.flags;
        EXPECT_EQ(r.icon, c.icon) << c.flags;
    }
}

TEST(Dialogs, MessageDlgAndShowMessage)
{
    ScriptedDialogs dlg;
    // With no answer queued, this call returns mrYes, the first of the buttons offered.
    EXPECT_EQ(MessageDlg("Delete?", mtWarning, mbYes | mbNo | mbCancel), mrYes);
    // The queued answer is used by the next dialog only.
    dlg.AnswerNext(mrCancel);
    EXPECT_EQ(MessageDlg("Delete?", mtWarning, mbOKCancel), mrCancel);
    ShowMessage("File not available");
    ASSERT_EQ(dlg.shown().size(), 3u);
    // A message of type mtWarning gets the caption "Warning".
    EXPECT_EQ(dlg.shown()[0].caption, "Warning");
    EXPECT_EQ(dlg.shown()[0].message.buttons, (std::vector<int>{mrYes, mrNo, mrCancel}));
    EXPECT_EQ(dlg.shown()[1].message.buttons, (std::vector<int>{mrOk, mrCancel}));
    EXPECT_EQ(dlg.shown()[2].text, "File not available");
    // ShowMessage offers a single button, recorded as IDOK, while the MessageDlg requests list mr
    // values.
    EXPECT_EQ(dlg.shown()[2].message.buttons, std::vector<int>{IDOK});
}

// The Qt message box shows a message as it is: a name from outside that
// looks like markup is no markup.
TEST(Dialogs, TheMessageBoxShowsPlainText)
{
    // SetDialogProvider returns the provider it replaces, so the scripted one can be put back once
    // the message has closed.
    plat::DialogProvider *scripted = plat::SetDialogProvider(nullptr);
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    // The zero-delay timer runs once the modal box's event loop is running; it reads the box's
    // format and text, then accepts it so ShowMessage returns.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            format = box->textFormat();
            text = box->text();
            box->accept();
        }
    });
    ShowMessage(QStringLiteral("<b>Plate</b> <img src=\"x\">"));
    plat::SetDialogProvider(scripted);
    // With PlainText the tags and the img element are shown as characters and are not rendered or
    // loaded.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QStringLiteral("<b>Plate</b> <img src=\"x\">"));
}

TEST(Dialogs, FileDialogsTakeTheChoice)
{
    ScriptedDialogs dlg;
    TSaveDialog save(nullptr, "SaveDialog1");
    save.Filter = "Bitmaps (*.bmp)|*.bmp|PNG (*.png)|*.png";
    save.DefaultExt = "bmp";
    save.FileName = "old.bmp";
    // The chosen path has no extension and filter 1 (*.bmp) is selected, so DefaultExt "bmp" is
    // appended.
    dlg.FileNext("/tmp/out/result", 1);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/out/result.bmp"); // default extension added
    dlg.FileNext("/tmp/out/x.png", 2);
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/out/x.png");
    // FilterIndex takes the index queued with the choice, here 2, the PNG entry.
    EXPECT_EQ(save.FilterIndex, 2);
    dlg.CancelNextFile();
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "/tmp/out/x.png"); // unchanged on cancel

    TOpenDialog open;
    // With multi-select, every chosen path goes to Files and the first of them to FileName.
    open.Options = ofAllowMultiSelect;
    open.Title = "Load";
    dlg.FilesNext({"/a/1.bmp", "/a/2.bmp"});
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.Files, (QStringList{"/a/1.bmp", "/a/2.bmp"}));
    EXPECT_EQ(open.FileName, "/a/1.bmp");
    EXPECT_EQ(dlg.shown().back().file.kind, plat::FileDialogKind::Open);
    EXPECT_TRUE(dlg.shown().back().file.multiSelect);

    QString folder = "/start";
    dlg.FileNext("/chosen");
    // The folder's current value, /start, is recorded as the dialog's initialDir, and the chosen
    // folder is written back into it.
    EXPECT_TRUE(SelectDirectory("Select folder", "", folder));
    EXPECT_EQ(folder, "/chosen");
    EXPECT_EQ(dlg.shown().back().file.kind, plat::FileDialogKind::Folder);
    EXPECT_EQ(dlg.shown().back().file.initialDir, "/start");
    // With no folder queued, the call returns false and the folder keeps /chosen.
    EXPECT_FALSE(SelectDirectory("Select folder", "", folder));
    EXPECT_EQ(folder, "/chosen");
}

// A file dialog opens in the folder its caller names, whatever file was
// chosen with it before; the name field holds a bare name, and an open
// dialog proposes one only where that file is.
TEST(Dialogs, FileDialogsOpenInTheirFolderWithABareName)
{
    QTemporaryDir home;
    const QString trans = home.filePath("Images/TRANS"), dotsh = home.filePath("Images/DOTSH"),
                  holes = home.filePath("HoleReports/EXCEL");
    for (const QString &d : {trans, dotsh, holes})
        ASSERT_TRUE(QDir().mkpath(d));
    // Only DOTSH holds ds1.bmp, so an open dialog may propose that name there but not in TRANS.
    QFile f(dotsh + "/ds1.bmp");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    ScriptedDialogs dlg;
    TOpenDialog open;
    open.InitialDir = dotsh;
    // This first choice sets FileName to a full path in DOTSH, which the later opens must not take
    // as their folder.
    dlg.FileNext(dotsh + "/ds1.bmp");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, dotsh + "/ds1.bmp");
    struct Case {
        QString initialDir, dir, name;
    } const opens[] = {{trans, trans, ""}, {dotsh, dotsh, "ds1.bmp"}};
    for (const Case &c : opens) {
        open.InitialDir = c.initialDir;
        // With nothing queued, Execute returns false, yet the recorded request shows which folder
        // and proposed name the dialog would open with.
        EXPECT_FALSE(open.Execute());
        EXPECT_EQ(dlg.shown().back().file.initialDir, c.dir);
        EXPECT_EQ(dlg.shown().back().file.fileName, c.name) << c.dir.toStdString();
    }

    TSaveDialog save;
    // The save's file lies in HoleReports/EXCEL and does not exist, yet in TRANS the save proposes
    // its bare name ds1.bmp.
    save.FileName = holes + "/ds1.bmp";
    save.InitialDir = trans;
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(dlg.shown().back().file.initialDir, trans);
    EXPECT_EQ(dlg.shown().back().file.fileName, "ds1.bmp");
    // Without a folder of its own it opens in the folder of its file.
    save.InitialDir.clear();
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(dlg.shown().back().file.initialDir, holes);
    EXPECT_EQ(dlg.shown().back().file.fileName, "ds1.bmp");
}

// The Qt file dialogs open in their folder and propose the name selected:
// what the operator types replaces it; both read a name typed without an
// extension as the file with it, so Open finds it and Save asks before it
// replaces one that is there.
TEST(Dialogs, ATypedNameReplacesTheProposedOne)
{
    QTemporaryDir home;
    // absolutePath makes the folder comparable with the path the dialog's directory() gives.
    const QString folder = QDir(home.path()).absolutePath();
    for (const char *name : {"ds1.bmp", "new.bmp"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    plat::DialogProvider *scripted = plat::SetDialogProvider(nullptr);
    TSaveDialog save, saveBare, saveOver;
    TOpenDialog open;
    struct Case {
        TOpenDialog *dialog;
        QString typed, chosen, filter, ext;
        bool asks = false; // whether to replace a file that is there
    };
    // A save names a new file (an existing one would be asked about), an
    // open one that is there.
    const Case cases[] = {
        {&save, "made.bmp", "made.bmp", "Bitmaps (*.bmp)|*.bmp", "bmp"},
        {&saveBare, "bare", "bare.bmp", "Bitmaps (*.bmp)|*.bmp", "bmp"},
        {&saveOver, "new", "new.bmp", "Bitmaps (*.bmp)|*.bmp", "bmp", true},
        {&open, "new.bmp", "new.bmp", "Bitmaps (*.bmp)|*.bmp", "bmp"},
        {&open, "new", "new.bmp", "Bitmaps (*.bmp)|*.bmp", "bmp"},
        {&open, "new", "new.bmp", "Bitmaps (*.bmp)|*.bmp", ""},
    };
    for (const Case &c : cases) {
        TOpenDialog *dialog = c.dialog;
        // The three save dialogs are told apart by address, since each case holds its dialog as a
        // TOpenDialog pointer.
        const bool isSave = dialog == &save || dialog == &saveBare || dialog == &saveOver;
        const QString typed = c.typed;
        QString shownDir, shownName, selected;
        // A 10 ms timer polls for the modal dialog, because Execute blocks in the dialog's own
        // event loop until it closes.
        QTimer poll;
        int ticks = 0;
        bool acted = false, asked = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A message box at this point is the question about replacing a file; Yes lets the
            // save go on, and the question is recorded as asked.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->reject();
                return;
            }
            auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!d || acted) {
                // After 500 ticks, about 5 seconds at 10 ms, any dialog still open is rejected so
                // that the test cannot hang.
                if (++ticks > 500) // never wait for ever
                    for (QWidget *w : QApplication::topLevelWidgets())
                        if (auto *any = qobject_cast<QDialog *>(w))
                            any->reject();
                return;
            }
            acted = true;
            shownDir = d->directory().absolutePath();
            // The name field is looked up by its object name; if it is missing the dialog is
            // rejected and the checks below fail.
            auto *edit = d->findChild<QLineEdit *>("fileNameEdit");
            if (!edit) {
                d->reject();
                return;
            }
            shownName = edit->text();
            // The proposed name must be selected, so that the typed keys replace it instead of
            // adding to it.
            selected = edit->selectedText();
            QTest::keyClicks(edit, typed);
            // The OK button (Return may go to the name completer's list).
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        });
        poll.start(10);
        dialog->Filter = c.filter;
        dialog->DefaultExt = c.ext;
        dialog->InitialDir = folder;
        // The file lies in another folder, yet the dialog must open in InitialDir and propose only
        // the bare name ds1.bmp.
        dialog->FileName = "/elsewhere/ds1.bmp";
        dialog->Options = 0;
        const bool chosen = dialog->Execute();
        SCOPED_TRACE(typed.toStdString() + (isSave ? " saved" : " opened"));
        EXPECT_EQ(shownDir, folder);
        EXPECT_EQ(shownName, "ds1.bmp");
        EXPECT_EQ(selected, "ds1.bmp");
        EXPECT_TRUE(chosen);
        // Only saveOver types the name of a file that is already there (new.bmp), so it alone must
        // be asked.
        EXPECT_EQ(asked, c.asks);
        // Typing "new" in the open dialog with no DefaultExt still gives folder/new.bmp, with the
        // extension taken from the filter's *.bmp mask.
        EXPECT_EQ(dialog->FileName, folder + "/" + c.chosen);
    }
    plat::SetDialogProvider(scripted);
}

TEST(Dialogs, TheExtensionANameTypedWithoutOneGets)
{
    struct Case {
        const char *ext, *filter;
        int index;
        const char *suffix;
    } cases[] = {
        {"bmp", "All (*.*)|*.*", 1, "bmp"},       {".xls", "", 1, "xls"},
        {"", "Bitmaps (*.bmp;*.png)|*.bmp;*.png|PNG Bitmap (*.png)|*.png", 1, "bmp"},
        {"", "Bitmaps (*.bmp;*.png)|*.bmp;*.png|PNG Bitmap (*.png)|*.png", 2, "png"},
        {"", "All (*.*)|*.*", 1, ""},             {"", "Any|*", 1, ""},
        {"", "Bitmaps (*.bmp)|*.bmp", 2, ""},
    };
    // A DefaultExt without its dot comes first; otherwise the first mask of the filter entry at
    // the 1-based index, minus "*.", is used. A mask of * or *.* gives none, and so does index 2
    // of a filter with one entry.
    for (const Case &c : cases)
        EXPECT_EQ(plat::DefaultSuffix(c.ext, c.filter, c.index), QString::fromLatin1(c.suffix))
            << c.ext << " " << c.filter << " " << c.index;
}

TEST(Dialogs, FiltersInTheQtForm)
{
    const QString f = "Bitmaps (*.bmp;*.png)|*.bmp;*.png|PNG Bitmap (*.png)|*.png|Bitmaps (*.bmp)|*.bmp";
    // Each entry becomes its description followed by its masks in parentheses, separated by spaces
    // and followed by upper-case copies; the entries are joined with ";;".
    EXPECT_EQ(plat::QtFilterFromFilter(f), "Bitmaps (*.bmp;*.png) (*.bmp *.png *.BMP *.PNG);;"
                                           "PNG Bitmap (*.png) (*.png *.PNG);;Bitmaps (*.bmp) (*.bmp *.BMP)");
    // Entries are counted from 1, and index 4, past the three entries, gives an empty list.
    EXPECT_EQ(plat::MasksOfFilter(f, 1), (QStringList{"*.bmp", "*.png"}));
    EXPECT_EQ(plat::MasksOfFilter(f, 3), QStringList{"*.bmp"});
    EXPECT_TRUE(plat::MasksOfFilter(f, 4).isEmpty());
}
