/*
 * Checks the application's default error handler. Exceptions thrown while an event or timer is
 * handled, whether the event is sent directly or posted through the loop, end in an error box
 * captioned with the application title, with a dot added to the message where the tests expect
 * one. RunHandler wraps one call and reports through its return value whether it threw. Range
 * errors raised by an argument check carry the failed check and its place, and the box shows these
 * as details beside the plain text. ScriptedDialogs collects the boxes shown, so each case clears
 * or recreates it before raising.
 */
#include "Application.h"
#include "Dialogs.h"
#include "MyFFT.h"
#include "Myimage.h"
#include "Pump.h"
#include "ScriptedDialogs.h"
#include "SysUtils.h"

#include <QEvent>
#include <QRegularExpression>
#include <QTimer>
#include "TestPrinters.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A QObject that runs onEvent for each QEvent::User and lets any exception leave event(), so the
// error reaches whatever handler sits above event delivery; other event types go to the base
// class.
class Thrower : public QObject {
public:
    std::function<void()> onEvent;
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            onEvent();
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(DefaultHandler, UncaughtErrorsAreShownAndTheProgramGoesOn)
{
    testsupport::ScriptedDialogs dlg;
    // The expected caption comes from this title; it is cleared at the end so later tests start
    // without it.
    Application.Title = "KAVR3PRO";
    struct Case {
        std::function<void()> raise;
        QString shown;
    } cases[] = {
        {[] { throw ERangeError(); }, "Range check error."},
        {[] { throw EConvertError("'12x' is not a valid integer value"); }, "'12x' is not a valid integer value."},
        {[] { throw EInOutError("I/O error 32!"); }, "I/O error 32!"}, // ends below '.': no dot added
        {[] { throw std::runtime_error("plain"); }, "plain."},
        {[] { throw 42; }, "Unknown error."},
    };
    for (const Case &c : cases) {
        dlg.clear();
        Thrower t;
        t.onEvent = c.raise;
        QEvent sent(QEvent::User);
        QCoreApplication::sendEvent(&t, &sent); // sent directly
        // Expecting two boxes per case shows that both delivery paths, the direct send and the
        // loop's delivery of the posted event, end in the handler.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User)); // and through the loop
        plat::ProcessMessages();
        ASSERT_EQ(dlg.shown().size(), 2u) << c.shown.toStdString();
        EXPECT_EQ(dlg.shown()[0].text, c.shown);
        EXPECT_EQ(dlg.shown()[1].text, c.shown);
        EXPECT_EQ(dlg.shown()[0].caption, "KAVR3PRO");
        EXPECT_EQ(dlg.shown()[0].message.icon, plat::MsgIcon::Error);
    }
    // A timer's handler, too.
    dlg.clear();
    bool after = false;
    // The throwing timer is registered first; the test relies on it having run by the time the
    // second one sets after, and WaitUntil gives up after 5000 ms.
    QTimer::singleShot(0, [] { throw EFOpenError("Cannot open file \"x.bmp\""); });
    QTimer::singleShot(0, [&] { after = true; });
    plat::WaitUntil([&] { return after; }, 5000);
    ASSERT_EQ(dlg.messages().size(), 1u);
    EXPECT_EQ(dlg.messages()[0], "Cannot open file \"x.bmp\""); // ends below '.': no dot
    Application.Title.clear();
}

TEST(DefaultHandler, RunHandlerShowsAndReportsTheError)
{
    testsupport::ScriptedDialogs dlg;
    int done = 0;
    EXPECT_TRUE(plat::RunHandler([&] { ++done; }));
    // RunHandler returns true after a clean run and false after an exception, which it shows as a
    // message; the increment after the throw never runs, so done stays 1.
    EXPECT_FALSE(plat::RunHandler([&] {
        throw EIntOverflow();
        ++done;
    }));
    EXPECT_EQ(done, 1);
    ASSERT_EQ(dlg.messages().size(), 1u);
    EXPECT_EQ(dlg.messages()[0], "Arithmetic overflow.");
}

// A failed precondition deep in the analysis: the operator reads the plain
// text; the check and the function it failed in travel with the error, and
// the default handler puts them behind the box's details.
TEST(DefaultHandler, AFailedCheckNamesItselfBesideTheUsersText)
{
    struct Case {
        std::function<void()> raise;
        const char *check, *function;
    } cases[] = {
        // Raised in the function itself.
        {[] { FFT1D(1, 11, nullptr, nullptr); }, "M in 0..10", "FFT1D"},
        // Raised by a shared argument check: the place is its caller's.
        {[] {
             TBitmap b(4, 4);
             // Channel 3 of a three-channel bitmap fails the check.
             MeanChannelInRect(b, TRect{0, 0, 4, 4}, 3);
         },
         "channel in 0..2", "MeanChannelInRect"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.check);
        try {
            c.raise();
            ADD_FAILURE() << "no range error";
        } catch (const ERangeError &e) {
            EXPECT_EQ(e.Message(), "Range check error");
            // The check text is expected to read "<check> failed in <function>", ending in a
            // source file and line such as "Foo.cpp:42)".
            EXPECT_TRUE(e.Check().startsWith(QString::fromLatin1(c.check) + " failed in ")) << e.Check().toStdString();
            EXPECT_TRUE(e.Check().contains(c.function)) << e.Check().toStdString();
            EXPECT_TRUE(e.Check().contains(QRegularExpression(R"(\.cpp:\d+\)$)"))) << e.Check().toStdString();
        }

        testsupport::ScriptedDialogs dlg;
        Thrower t;
        t.onEvent = c.raise;
        QEvent sent(QEvent::User);
        QCoreApplication::sendEvent(&t, &sent);
        ASSERT_EQ(dlg.shown().size(), 1u);
        // The box text gets the trailing dot that Message() lacks, and the check goes only into
        // the details.
        EXPECT_EQ(dlg.shown()[0].text, "Range check error.");
        EXPECT_TRUE(dlg.shown()[0].message.detail.startsWith(QString::fromLatin1(c.check) + " failed in "));
    }
    // An error without a check has no details.
    testsupport::ScriptedDialogs dlg;
    Thrower t;
    t.onEvent = [] { throw ERangeError(); };
    QEvent sent(QEvent::User);
    QCoreApplication::sendEvent(&t, &sent);
    ASSERT_EQ(dlg.shown().size(), 1u);
    EXPECT_TRUE(dlg.shown()[0].message.detail.isEmpty());
}
