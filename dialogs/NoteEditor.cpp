/*
 * Edits one text file in a modal dialog. Edit loads the file's lines into Memo and runs the
 * dialog, or the static Script hook when one is set. On acceptance it splits the text back into
 * lines and writes them with the Ansi encoding. ExecAndWait starts an outside program and blocks
 * until that program ends.
 */
#include "NoteEditor.h"

#include "Paths.h"
#include "TextFiles.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QVBoxLayout>

// Empty by default, so Edit falls back to exec.
std::function<int(TNoteEditor &)> TNoteEditor::Script;

TNoteEditor::TNoteEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NoteEditor"));
    setModal(true);
    resize(560, 400);
    auto *v = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // No wrapping, so each line on screen is one line of the file.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(Memo);
    v->addWidget(buttons);
}

bool TNoteEditor::Edit(const QString &fileName, QWidget *parent, QString *error)
{
    TNoteEditor dlg(parent);
    dlg.setWindowTitle(QFileInfo(fileName).fileName());
    // A missing file opens empty and is only created if OK writes it.
    if (QFile::exists(fileName)) {
        QStringList lines;
        QString why;
        if (!plat::ReadTextLines(fileName, lines, nullptr, &why)) {
            if (error)
                *error = QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, why);
            return false;
        }
        dlg.Memo->setPlainText(lines.join(QLatin1Char('\n')));
    }
    // A set Script replaces the operator's answer; its return value is judged like exec's.
    const int result = Script ? Script(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return false;
    return plat::WriteTextLines(fileName, plat::SplitLines(dlg.Memo->toPlainText()), plat::TextEncoding::Ansi,
                                error);
}

bool ExecAndWait(const QString &program, const QStringList &arguments, int &exitCode)
{
    QProcess p;
    // The child's output goes straight to this process's own output channels instead of being
    // buffered.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, arguments);
    // -1 means no time limit, for starting as well as for finishing.
    if (!p.waitForStarted(-1))
        return false;
    p.waitForFinished(-1);
    // After a crash exitCode is left untouched.
    if (p.exitStatus() != QProcess::NormalExit)
        return false;
    exitCode = p.exitCode();
    return true;
}
