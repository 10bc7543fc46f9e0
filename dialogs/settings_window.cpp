#include "dialogs/settings_window.h"

#include "store/answer_times.h"
#include "dialogs/music.h"
#include "dialogs/prompt_dialog.h"

#include "store/data_module.h"
#include "sync/device.h"
#include "store/process_values.h"
#include "ui/modal.h"
#include "ui/question_text.h"
#include "ui/style.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QPushButton>
#include <QScrollArea>

namespace qiming {

namespace {

// An on/off switch: a rounded track with a sliding knob.
class SwitchButton : public QAbstractButton {
public:
    explicit SwitchButton(QWidget* parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(64, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(hasFocus() ? style::accentDark() : QColor(0x9a, 0xa8, 0xb8));
        p.setBrush(isChecked() ? style::accent() : QColor(0xc8, 0xcf, 0xd8));
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        p.setPen(Qt::white);
        p.setFont(style::songFont(12, true));
        const QRectF knob(isChecked() ? track.right() - track.height() + 2 : track.left() + 2, track.top() + 2,
                          track.height() - 4, track.height() - 4);
        p.drawText(isChecked() ? track.adjusted(8, 0, -track.height(), 0) : track.adjusted(track.height(), 0, -6, 0),
                   Qt::AlignCenter, isChecked() ? QStringLiteral("开") : QStringLiteral("关"));
        p.setBrush(Qt::white);
        p.setPen(QColor(0x80, 0x90, 0xa0));
        p.drawEllipse(knob);
    }
};

QLabel* makeLabel(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    return label;
}

constexpr int kRowHeight = 24;

} // namespace

TFrmConfig::TFrmConfig(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmConfig"));
    setWindowTitle(QStringLiteral("系统设置"));
    placeOnScreen(364, 312);

    Label1 = makeLabel(QStringLiteral("背景音乐"), this, "Label1");
    Label1->move(16, 24);
    RxSwitch1 = new SwitchButton(this);
    RxSwitch1->setObjectName(QStringLiteral("RxSwitch1"));
    RxSwitch1->move(96, 18);
    RxSwitch1->setChecked(true); // designed in the on position
    connect(RxSwitch1, &QAbstractButton::toggled, this, &TFrmConfig::onSwitchToggled);

    Label5 = makeLabel(QStringLiteral("声音列表"), this, "Label5");
    Label5->move(16, 60);
    FlatComboBox1 = new QComboBox(this);
    FlatComboBox1->setObjectName(QStringLiteral("FlatComboBox1"));
    QStringList tunes;
    for (int i = 1; i <= 6; ++i)
        tunes << QStringLiteral("乐曲%1").arg(i, 2, 10, QLatin1Char('0'));
    tunes.sort();
    FlatComboBox1->addItems(tunes);
    FlatComboBox1->setCurrentIndex(-1);
    FlatComboBox1->setGeometry(93, 58, 150, 24);
    connect(FlatComboBox1, &QComboBox::activated, this, [this] { FlatComboBox1Change(); });

    Label4 = makeLabel(QStringLiteral("答题时间设置"), this, "Label4");
    Label4->move(16, 112);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(9, 136, 345, 168);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setStyleSheet(QStringLiteral("QScrollArea { background: white; border: 1px solid #9aa8b8; }"));
    rows_ = new QWidget;
    rows_->setStyleSheet(QStringLiteral("background: white;"));
    ScrollBox1->setWidget(rows_);

    epFocusButton3 = new QPushButton(QStringLiteral("关闭"), this);
    epFocusButton3->setObjectName(QStringLiteral("epFocusButton3"));
    epFocusButton3->setGeometry(270, 23, 75, 25);
    epFocusButton3->setCursor(Qt::PointingHandCursor);
    connect(epFocusButton3, &QPushButton::clicked, this, &TFrmConfig::epFocusButton3Click);

    // Carrying progress to the candidate's other computers through a folder their sync tool copies.
    SyncLabel = makeLabel(QStringLiteral("多机同步"), this, "SyncLabel");
    SyncLabel->move(16, 104);
    SyncFolderLabel = new QLabel(this);
    SyncFolderLabel->setObjectName(QStringLiteral("SyncFolderLabel"));
    SyncFolderLabel->setGeometry(93, 98, 170, 28);
    SyncFolderLabel->setStyleSheet(QStringLiteral("color: #34495e;"));
    SyncButton = new QPushButton(this);
    SyncButton->setObjectName(QStringLiteral("SyncButton"));
    SyncButton->setGeometry(270, 100, 75, 25);
    SyncButton->setCursor(Qt::PointingHandCursor);
    connect(SyncButton, &QPushButton::clicked, this, &TFrmConfig::SyncButtonClick);
    showSyncFolder();

    ScaleLabel = makeLabel(QStringLiteral("界面缩放"), this, "ScaleLabel");
    ScaleLabel->move(16, 144);
    ScaleBox = new QComboBox(this);
    ScaleBox->setObjectName(QStringLiteral("ScaleBox"));
    ScaleBox->setAccessibleName(QStringLiteral("界面缩放"));
    const QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming"));
    const int chosen = settings.value(QLatin1String(kInterfaceScaleKey), 0).toInt();
    for (int percent : interfaceScaleChoices()) {
        ScaleBox->addItem(percent == 0 ? QStringLiteral("自动") : QStringLiteral("%1 %").arg(percent), percent);
        if (percent == chosen)
            ScaleBox->setCurrentIndex(ScaleBox->count() - 1);
    }
    ScaleBox->setGeometry(93, 140, 150, 24);
    connect(ScaleBox, &QComboBox::activated, this, [this] {
        QSettings(QStringLiteral("qiming"), QStringLiteral("qiming"))
            .setValue(QLatin1String(kInterfaceScaleKey), ScaleBox->currentData().toInt());
    });
    ScaleNote = makeLabel(QStringLiteral("下次启动时生效"), this, "ScaleNote");
    ScaleNote->move(252, 144);
    ScaleNote->setStyleSheet(QStringLiteral("color: #34495e;"));

    TextSizeLabel = makeLabel(QStringLiteral("题目字号"), this, "TextSizeLabel");
    TextSizeLabel->move(16, 182);
    TextSizeBox = new QComboBox(this);
    TextSizeBox->setObjectName(QStringLiteral("TextSizeBox"));
    TextSizeBox->setAccessibleName(QStringLiteral("题目字号"));
    TextSizeBox->addItems(QuestionTextSize::captions());
    TextSizeBox->setCurrentIndex(QuestionTextSize::instance().level());
    TextSizeBox->setGeometry(93, 178, 150, 24);
    connect(TextSizeBox, &QComboBox::activated, this,
            [](int level) { QuestionTextSize::instance().setLevel(level); });
}

void TFrmConfig::showSyncFolder()
{
    QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming")); // the user's settings, as at start
    const QString folder = sync::syncFolder(settings);
    const QString shown = folder.isEmpty() ? QStringLiteral("未开启") : QDir::toNativeSeparators(folder);
    SyncFolderLabel->setText(SyncFolderLabel->fontMetrics().elidedText(shown, Qt::ElideMiddle, SyncFolderLabel->width()));
    SyncFolderLabel->setToolTip(folder);
    SyncButton->setText(folder.isEmpty() ? QStringLiteral("开启…") : QStringLiteral("停用"));
}

void TFrmConfig::SyncButtonClick()
{
    QSettings settings(QStringLiteral("qiming"), QStringLiteral("qiming"));
    if (!sync::syncFolder(settings).isEmpty()) {
        sync::setSyncFolder(settings, QString());
    } else {
        const QString folder = modal::existingFolder(
            this, QStringLiteral("选择同步文件夹（由 Syncthing 等同步工具在各台电脑间同步的文件夹）"), QDir::homePath());
        if (folder.isEmpty())
            return;
        if (!QFileInfo(folder).isWritable()) {
            showError(QStringLiteral("无法写入这个文件夹，请另选一个：\n%1").arg(QDir::toNativeSeparators(folder)));
            return;
        }
        sync::setSyncFolder(settings, folder);
    }
    showSyncFolder();
}

void TFrmConfig::arrangeForAnswerTimes()
{
    processValues().ConfigMode = 1;
    Label1->hide();
    Label5->hide();
    RxSwitch1->hide();
    FlatComboBox1->hide();
    Label4->move(Label4->x(), 4);
    ScrollBox1->setGeometry(ScrollBox1->x(), 22, ScrollBox1->width(), 110);
    for (QWidget* w : {static_cast<QWidget*>(SyncLabel), static_cast<QWidget*>(SyncFolderLabel),
                       static_cast<QWidget*>(SyncButton)})
        w->hide();
    epFocusButton3->move(280, 137);
}

void TFrmConfig::showEvent(QShowEvent* event)
{
    SkinDialog::showEvent(event);
    FormShow();
}

void TFrmConfig::FormShow()
{
    {
        const QSignalBlocker block(RxSwitch1);
        RxSwitch1->setChecked(true);
    }
    ProcessValues& pv = processValues();
    pv.examSubject();
    if (pv.ConfigMode == 1) {
        for (QWidget* w : {static_cast<QWidget*>(ScaleLabel), static_cast<QWidget*>(ScaleBox),
                           static_cast<QWidget*>(ScaleNote), static_cast<QWidget*>(TextSizeLabel),
                           static_cast<QWidget*>(TextSizeBox)})
            w->hide();
        placeOnScreen(width(), 170);
        if (rowCount_ > 0)
            return; // rows are generated once per window
        DM1->openTypeTable(pv.ExamSubject);
        Dataset& tx = DM1->Cn1Table_tx;
        const int n = tx.recordCount();
        tx.first();
        for (int i = 0; i < n; ++i) {
            auto* box = new QDoubleSpinBox(rows_);
            box->setObjectName(QStringLiteral("Currencyedit%1").arg(i + 1));
            box->setDecimals(1);
            box->setRange(0.1, 30.0);
            box->setSingleStep(0.1);
            box->setValue(tx.number(QStringLiteral("time")));
            box->setProperty("tag", int(tx.integer(QStringLiteral("A1"))));
            box->setGeometry(100, i * kRowHeight + 3, 60, 21);
            box->setAlignment(Qt::AlignRight);
            auto* name = makeLabel(tx.text(QStringLiteral("B1")).trimmed(), rows_);
            name->move(16, i * kRowHeight + 6);
            auto* unit = makeLabel(QStringLiteral("分钟"), rows_);
            unit->move(170, i * kRowHeight + 6);
            for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(name), static_cast<QWidget*>(unit)})
                w->show(); // the list is already on screen when rows are added
            tx.next();
        }
        rowCount_ = n;
        rows_->resize(ScrollBox1->viewport()->width(), qMax(1, n * kRowHeight + 6));
    } else {
        // The music form ends below the scale row; the answer-time list is not part of it.
        Label4->hide();
        ScrollBox1->hide();
        placeOnScreen(width(), 214);
    }
}

void TFrmConfig::onSwitchToggled(bool on)
{
    if (on)
        RxSwitch1On();
    else
        RxSwitch1Off();
}

void TFrmConfig::RxSwitch1On()
{
    ProcessValues& pv = processValues();
    pv.MusicOn = true;
    if (FlatComboBox1->currentIndex() < 0)
        pv.MusicFile = pv.AppPath + QStringLiteral("sound/乐曲01.mid");
    PlayMusic(pv.MusicFile, true);
}

void TFrmConfig::RxSwitch1Off()
{
    ProcessValues& pv = processValues();
    pv.MusicOn = false;
    PlayMusic(pv.MusicFile, false);
}

void TFrmConfig::FlatComboBox1Change()
{
    if (FlatComboBox1->currentIndex() < 0)
        return;
    ProcessValues& pv = processValues();
    pv.MusicFile = pv.AppPath + QStringLiteral("sound/") + FlatComboBox1->currentText().trimmed() +
                   QStringLiteral(".mid");
    PlayMusic(pv.MusicFile, RxSwitch1->isChecked());
}

void TFrmConfig::epFocusButton3Click()
{
    close();
}

void TFrmConfig::FormCloseQuery()
{
    ProcessValues& pv = processValues();
    if (pv.ConfigMode == 0)
        return;
    try {
        DM1->openTypeTable(pv.ExamSubject);
        Dataset& tx = DM1->Cn1Table_tx;
        const int n = rowCount_;
        pv.AnswerTimes.resize(n);
        pv.AnswerTimeTypes.resize(n);
        const QList<QDoubleSpinBox*> boxes = rows_->findChildren<QDoubleSpinBox*>();
        for (int i = 0; i < n; ++i) {
            const QString wanted = QStringLiteral("currencyedit%1").arg(i + 1);
            QDoubleSpinBox* box = nullptr;
            for (auto* b : boxes)
                if (b->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
                    box = b;
            if (!box)
                continue;
            const int type = box->property("tag").toInt();
            if (!tx.locate(QStringLiteral("A1"), type))
                continue;
            tx.edit();
            tx.setValue(QStringLiteral("time"), box->value());
            tx.post();
            pv.AnswerTimes[i] = answerTimeTenths(box->value());
            pv.AnswerTimeTypes[i] = type;
        }
    } catch (const std::exception&) {
        showError(QStringLiteral("保存设置失败！"));
    }
}

void openMusicSettings(QWidget* owner)
{
    processValues().ConfigMode = 0;
    TFrmConfig settings(owner);
    modal::exec(settings);
}

} // namespace qiming
