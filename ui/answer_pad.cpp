#include "answer_pad.h"

#include "option_button.h"
#include "style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>

namespace qiming {

namespace {

QString stacked(const QString& text)
{
    return text.left(1) + QLatin1Char('\n') + text.mid(1, 1);
}

QString pageHint(AnswerPage page)
{
    switch (page) {
    case SingleChoicePage:
        return QStringLiteral("选择一个选项作为正确答案");
    case MultipleChoicePage:
        return QStringLiteral("选择两个或者多个选项作为正确答案");
    default:
        return QStringLiteral("根据自己实际情况选择“会”（H 键）或者“不会”（B 键）");
    }
}

} // namespace

AnswerPad::AnswerPad(QWidget* parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("Notebook1"));
    QWidget* single = addPage(QStringLiteral("单选"), nullptr);
    QWidget* multi = addPage(QStringLiteral("多选"), nullptr);
    QWidget* subjective = addPage(QStringLiteral("主观"), &subjectiveSide);
    for (int i = 0; i < kOptionButtons; ++i) {
        auto make = [&](QWidget* page, const char* name) {
            auto* b = new OptionButton(optionCaption(i), page);
            b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i + 1));
            b->setFocusPolicy(Qt::NoFocus);
            page->layout()->addWidget(b);
            return b;
        };
        singleOptions[size_t(i)] = make(single, "fcBG_one");
        multiOptions[size_t(i)] = make(multi, "fcBG_many");
        // One single-choice option at most: pressing one releases the others.
        connect(singleOptions[size_t(i)], &QAbstractButton::clicked, this, [this, i] {
            for (int j = 0; j < kOptionButtons; ++j)
                singleOptions[size_t(j)]->setChecked(j == i);
        });
    }
    static_cast<QHBoxLayout*>(single->layout())->addStretch(1);
    static_cast<QHBoxLayout*>(multi->layout())->addStretch(1);
    selfAssessment = new QComboBox(subjective);
    selfAssessment->setObjectName(QStringLiteral("ComboBox1"));
    selfAssessment->addItems({selfAssessmentItem(0), selfAssessmentItem(1)});
    selfAssessment->setCurrentIndex(-1);
    selfAssessment->setFont(style::songFont(16));
    selfAssessment->setMinimumHeight(30);
    selfAssessment->setFocusPolicy(Qt::NoFocus);
    subjective->layout()->addWidget(selfAssessment);
    setPage(SubjectivePage);
}

QWidget* AnswerPad::addPage(const QString& caption, QLabel** side)
{
    auto* page = new QWidget(this);
    page->setObjectName(caption);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(5);
    auto* s = new QLabel(stacked(caption), page);
    s->setAlignment(Qt::AlignCenter);
    s->setFixedWidth(22);
    s->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 3px; font-weight: bold;")
                         .arg(style::accent().name()));
    row->addWidget(s);
    if (side)
        *side = s;
    addWidget(page);
    return page;
}

int AnswerPad::indexOf(AnswerPage page) const
{
    return page == SingleChoicePage ? 0 : page == MultipleChoicePage ? 1 : 2;
}

void AnswerPad::setPage(AnswerPage page)
{
    page_ = page;
    setCurrentIndex(indexOf(page));
    setToolTip(pageHint(page));
}

AnswerControls AnswerPad::controlsOf(AnswerPage page) const
{
    AnswerControls c;
    if (page == SubjectivePage) {
        c.chosenItem = selfAssessment->currentIndex();
        return c;
    }
    const auto& options = page == MultipleChoicePage ? multiOptions : singleOptions;
    for (int i = 0; i < kOptionButtons; ++i) {
        c.visible[size_t(i)] = !options[size_t(i)]->isHidden();
        c.down[size_t(i)] = options[size_t(i)]->isChecked();
    }
    return c;
}

void AnswerPad::apply(AnswerPage page, const AnswerControls& controls)
{
    if (page == SubjectivePage) {
        selfAssessment->setCurrentIndex(controls.chosenItem);
        return;
    }
    auto& options = page == MultipleChoicePage ? multiOptions : singleOptions;
    for (int i = 0; i < kOptionButtons; ++i) {
        options[size_t(i)]->setVisible(controls.visible[size_t(i)]);
        options[size_t(i)]->setChecked(controls.down[size_t(i)]);
    }
}

void AnswerPad::describeOptions(const QString& questionText)
{
    static const QRegularExpression optionLine(QStringLiteral("^\\s*([A-F])\\s*[．.、:：]\\s*(.+)$"));
    QString texts[kOptionButtons];
    for (const QString& line : questionText.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = optionLine.match(line);
        if (m.hasMatch())
            texts[m.captured(1).at(0).unicode() - 'A'] = m.captured(2).trimmed();
    }
    for (int i = 0; i < kOptionButtons; ++i) {
        const QString name = texts[i].isEmpty() ? optionCaption(i) : optionCaption(i) + QStringLiteral("：") + texts[i];
        singleOptions[size_t(i)]->setAccessibleName(name);
        multiOptions[size_t(i)]->setAccessibleName(name);
    }
}

void AnswerPad::setSubjectiveSide(const QString& caption)
{
    subjectiveSide->setText(stacked(caption));
}

bool AnswerPad::pressOptionKey(int key)
{
    if (page_ == SubjectivePage || key < Qt::Key_A || key > Qt::Key_F)
        return false;
    const int option = key - Qt::Key_A;
    if (page_ == SingleChoicePage) {
        for (int i = 0; i < kOptionButtons; ++i)
            singleOptions[size_t(i)]->setChecked(i == option);
    } else {
        multiOptions[size_t(option)]->toggle();
    }
    return true;
}

bool handleAnswerKey(int key, AnswerPad& pad, QAbstractButton& previous, QAbstractButton& next)
{
    if (key == Qt::Key_Backspace) {
        if (previous.isEnabled())
            previous.click();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (next.isEnabled())
            next.click();
        return true;
    }
    if (pad.page() == SubjectivePage) {
        if (key != kKnowKey && key != kDontKnowKey)
            return false;
        // Letters answer only while answers can be given: not paused, not in review.
        if (pad.isEnabled())
            pad.selfAssessment->setCurrentIndex(key == kKnowKey ? 1 : 0);
        return true;
    }
    if (key < Qt::Key_A || key > Qt::Key_F)
        return false;
    if (pad.isEnabled())
        pad.pressOptionKey(key);
    return true;
}

} // namespace qiming
