#pragma once
// A bank for the question windows with the process values they read, and hooks that record
// every message box and prompt and hand other modal windows to the test.

#include "test_bank.h"

#include "dialogs/prompt_dialog.h"
#include "store/process_values.h"
#include "modal_script.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>

namespace qiming::testing {

class MaintenanceFixture : public ::testing::Test, public ModalScript {
protected:
    // Types 72 (简答, subjective) beside the sample's 11 and 14; a law entry with twelve articles.
    static QString bankSql()
    {
        QString sql = TestBank::sampleSql() +
                      "INSERT INTO tab_tx1 (A1, B1, B2, B3, time) VALUES (72, '简答', 1, 5, 5);"
                      "INSERT INTO tab_fgmc (id, n, bh, q) VALUES ('010003', '合同编', 4, 0);";
        for (int i = 1; i <= 12; ++i)
            sql += QString("INSERT INTO tab_rule (ftid, id, sn, q) VALUES ('01000300%1', '010003', '第%2条', 0);")
                       .arg(i, 4, 10, QChar('0'))
                       .arg(460 + i);
        return sql;
    }

    MaintenanceFixture() : bank(bankSql())
    {
        ProcessValues& v = processValues();
        v = ProcessValues();
        v.AppPath = bank.dm().AppPath;
        v.ExamSubject = 1;
        promptAnswer = 1;
        onModal = [this](QDialog& d) {
            if (!onDialog) {
                ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString();
                return 0;
            }
            return onDialog(d);
        };
    }

    ~MaintenanceFixture() override
    {
        processValues() = ProcessValues();
    }

    int count(const QString& sql, const QVariantList& params = {}) { return bank.db().scalar(sql, params).toInt(); }

    // The practice window's button pictures, each a small square of its own colour.
    void writePictures()
    {
        QDir(bank.folder()).mkpath("pic");
        int hue = 0;
        for (const char* name : {"qmkbup", "qmkbdw", "qmkbyes", "qmkbno", "qmkbdw_r", "qmkbdw_w", "qmkbtxup", "qmkbtxdw"}) {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(hue += 40, 160, 220));
            image.save(bank.folder() + "/pic/" + name + ".bmp");
        }
    }

    TestBank bank;
    std::function<int(QDialog&)> onDialog;
};

} // namespace qiming::testing
