// The plain-text editor of the plate-type notes: a modal window that shows
// one text file, and on OK writes it back (Windows-1252, CR LF) atomically,
// so a failed write leaves the old note as it was.
#pragma once
#include <QDialog>
#include <QStringList>

#include <functional>

class QPlainTextEdit;

class TNoteEditor : public QDialog {
public:
    explicit TNoteEditor(QWidget *parent = nullptr);
    QPlainTextEdit *Memo = nullptr;

    // Tests answer the editor here instead of the operator: the script edits
    // Memo and returns the dialog's result (Accepted or Rejected).
    static std::function<int(TNoteEditor &)> Script;

    // Opens fileName (missing: empty) and waits until the editor closes. True
    // when OK wrote the file; false on Cancel or a failed write (error set then).
    static bool Edit(const QString &fileName, QWidget *parent, QString *error = nullptr);
};

// Starts program with its arguments (no shell between) and waits without
// limit for it to end. True with the exit code when it ran to its end; false
// when it could not be started or crashed.
bool ExecAndWait(const QString &program, const QStringList &arguments, int &exitCode);
