// A dialog provider whose message boxes raise, as a failing step of an
// analysis would: installed for its lifetime.
#pragma once
#include "Dialogs.h"
#include "SysUtils.h"

class RaisingMessages : public plat::DialogProvider {
public:
    RaisingMessages() : previous_(plat::SetDialogProvider(this)) {}
    ~RaisingMessages() override { plat::SetDialogProvider(previous_); }
    int Message(const plat::MessageRequest &) override { throw EConvertError(QStringLiteral("raised")); }
    bool Input(const plat::InputRequest &, QString &) override { return false; }
    bool File(const plat::FileDialogRequest &, plat::FileDialogResult &) override { return false; }

private:
    plat::DialogProvider *previous_;
};
