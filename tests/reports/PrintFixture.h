// The print window among the program's windows at a fixed moment
// (13.09.2024 08:05:02), its PDFs written without the viewer and without
// the network copy.
#pragma once
#include "../mainwindow/MainWindowFixture.h"

#include "FixedDate.h"
#include "PrintFrm.h"
#include "Settings.h"

#include <QCheckBox>

#include <initializer_list>
#include <memory>

class PrintFixture : public MainWindowFixture {
protected:
    testsupport::FixedDate now{2024, 9, 13, 8, 5, 2};

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        dialogs.clear();
        FrmSettings->PreviewReport->setChecked(false);
        FrmSettings->UseVOZAZuzevPath->setChecked(false);
    }

    // A print window with exactly these entries ticked.
    static std::unique_ptr<TFrmPrint> window(std::initializer_list<int> ticked)
    {
        auto f = std::make_unique<TFrmPrint>();
        f->SetLanguage();
        for (int i = 0; i < f->PrintList->count(); ++i)
            f->SetItem(i, true, false);
        for (int i : ticked)
            f->SetItem(i, true, true);
        return f;
    }
    // The PDF the print window writes with entry item alone ticked.
    static QString pdfOf(int item)
    {
        const std::unique_ptr<TFrmPrint> f = window({item});
        f->PDFbtnClick();
        EXPECT_FALSE(f->LastPDF.isEmpty());
        return f->LastPDF;
    }
};
