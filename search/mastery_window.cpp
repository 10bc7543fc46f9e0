#include "mastery_window.h"

#include "id_practice.h"

#include "dialogs/prompt_dialog.h"
#include "laws/law_browser.h"
#include "laws/law_catalogue.h"
#include "practice/rule_practice_window.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/modal.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace qiming {

namespace {

constexpr int kHeadingHeight = 36;
constexpr int kGap = 3;
constexpr int kTitleHeight = 24;

QString percent(double value)
{
    return QString::number(value, 'f', 0) + QLatin1Char('%');
}

QString lawSummary(const LawMastery& law)
{
    const QString accuracy = law.answers() > 0 ? percent(accuracyOf(law.answers(), law.wrong())) : QStringLiteral("—");
    return QStringLiteral("%1　已练 %2/%3 条　正确率 %4")
        .arg(law.name)
        .arg(law.covered())
        .arg(law.withQuestions())
        .arg(accuracy);
}

QString articleTip(const LawMastery& law, const ArticleMastery& a)
{
    QString tip = law.name + QLatin1Char(' ') + a.title;
    if (a.key)
        tip += QStringLiteral("（重点条文）");
    if (a.questions <= 0)
        return tip + QStringLiteral("\n本条暂无试题");
    tip += QStringLiteral("\n试题 %1 道，已做 %2 道\n作答 %3 次，做错 %4 次").arg(a.questions).arg(a.done).arg(a.answers).arg(a.wrong);
    if (a.answers > 0)
        tip += QStringLiteral("，正确率 %1").arg(percent(a.accuracy()));
    return tip + QStringLiteral("\n单击：阅读条文　双击：练习本条试题");
}

} // namespace

QColor masteryColor(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::Unpractised:
        return QColor(0xD9, 0xDE, 0xE5);
    case MasteryLevel::Weak:
        return QColor(0xD9, 0x48, 0x3B);
    case MasteryLevel::Fair:
        return QColor(0xF0, 0xB4, 0x3C);
    case MasteryLevel::Strong:
        return QColor(0x3C, 0xA5, 0x5C);
    }
    return Qt::gray;
}

MasteryGrid::MasteryGrid(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_grid"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    click_.setSingleShot(true);
    connect(&click_, &QTimer::timeout, this, [this] {
        if (pressed_.x() >= 0)
            emit articleClicked(pressed_.x(), pressed_.y());
    });
}

void MasteryGrid::setLaws(const QVector<LawMastery>& laws)
{
    laws_ = laws;
    if (current_.x() >= laws_.size() || (current_.x() >= 0 && current_.y() >= laws_[current_.x()].articles.size()))
        current_ = {-1, -1};
    relayout();
}

void MasteryGrid::setCellSize(int size)
{
    cell_ = size;
    relayout();
}

QVector<MasteryGrid::Placed> MasteryGrid::layoutFor(int width, int* height) const
{
    QVector<Placed> placed;
    const int perRow = std::max(1, (width - 8 + kGap) / (cell_ + kGap));
    int y = 4;
    for (const LawMastery& law : laws_) {
        Placed p;
        p.titleTop = y;
        y += kTitleHeight;
        for (int i = 0; i < law.articles.size(); ++i)
            p.cells << QRect(4 + (i % perRow) * (cell_ + kGap), y + (i / perRow) * (cell_ + kGap), cell_, cell_);
        y += ((int(law.articles.size()) + perRow - 1) / perRow) * (cell_ + kGap) + 8;
        placed << p;
    }
    if (height)
        *height = y;
    return placed;
}

void MasteryGrid::relayout()
{
    placed_ = layoutFor(width(), &height_);
    setMinimumHeight(height_);
    updateGeometry();
    update();
}

int MasteryGrid::heightForWidth(int width) const
{
    int h = 0;
    layoutFor(width, &h);
    return h;
}

QSize MasteryGrid::sizeHint() const
{
    return {400, height_};
}

void MasteryGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placed_ = layoutFor(width(), &height_);
    if (minimumHeight() != height_)
        setMinimumHeight(height_);
}

QPoint MasteryGrid::cellAt(const QPoint& pos) const
{
    for (int l = 0; l < placed_.size(); ++l)
        for (int a = 0; a < placed_[l].cells.size(); ++a)
            if (placed_[l].cells[a].contains(pos))
                return {l, a};
    return {-1, -1};
}

QRect MasteryGrid::cellRect(int law, int article) const
{
    if (law < 0 || law >= placed_.size() || article < 0 || article >= placed_[law].cells.size())
        return {};
    return placed_[law].cells[article];
}

void MasteryGrid::setCurrent(QPoint cell)
{
    current_ = cell;
    update();
}

void MasteryGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(rect(), style::panelBackground());
    const QRect exposed = event->rect();
    const QFont title = style::songFont(cell_ >= 18 ? 14 : 13, true);
    for (int l = 0; l < laws_.size() && l < placed_.size(); ++l) {
        const Placed& pl = placed_[l];
        const QRect titleRect(4, pl.titleTop, width() - 8, kTitleHeight);
        if (titleRect.intersects(exposed)) {
            p.setFont(title);
            p.setPen(style::accentDark());
            p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, lawSummary(laws_[l]));
        }
        for (int a = 0; a < pl.cells.size(); ++a) {
            const QRect r = pl.cells[a];
            if (!r.intersects(exposed))
                continue;
            const ArticleMastery& art = laws_[l].articles[a];
            QColor c = masteryColor(art.level());
            if (art.questions <= 0)
                c = c.lighter(112); // nothing to practise
            p.fillRect(r, c);
            p.setPen(c.darker(125));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            if (art.key) {
                // A corner mark: most articles of a law may be key, a frame on each would be noise.
                const int k = std::max(5, cell_ / 3);
                const QPoint corner[] = {r.topLeft(), r.topLeft() + QPoint(k, 0), r.topLeft() + QPoint(0, k)};
                p.setPen(Qt::NoPen);
                p.setBrush(style::accentDark());
                p.drawPolygon(corner, 3);
                p.setBrush(Qt::NoBrush);
            }
            if (QPoint(l, a) == current_) {
                p.setPen(QPen(Qt::black, 2));
                p.drawRect(r.adjusted(1, 1, -1, -1));
            }
        }
    }
}

bool MasteryGrid::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QPoint c = cellAt(help->pos());
        if (c.x() >= 0)
            QToolTip::showText(help->globalPos(), articleTip(laws_[c.x()], laws_[c.x()].articles[c.y()]), this,
                               cellRect(c.x(), c.y()));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MasteryGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint c = cellAt(event->pos());
    if (c.x() < 0 || event->button() != Qt::LeftButton)
        return;
    setCurrent(c);
    pressed_ = c;
    click_.start(QApplication::doubleClickInterval());
}

void MasteryGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    click_.stop();
    const QPoint c = cellAt(event->pos());
    if (c.x() >= 0 && event->button() == Qt::LeftButton)
        emit articleActivated(c.x(), c.y());
}

void MasteryGrid::keyPressEvent(QKeyEvent* event)
{
    if (laws_.isEmpty())
        return QWidget::keyPressEvent(event);
    QPoint c = current_.x() < 0 ? QPoint(0, 0) : current_;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (current_.x() >= 0) {
            if (event->modifiers() & Qt::ControlModifier)
                emit articleActivated(c.x(), c.y());
            else
                emit articleClicked(c.x(), c.y());
        }
        return;
    }
    const int perRow = placed_.isEmpty() || placed_[0].cells.size() < 2
                           ? 1
                           : std::max(1, (width() - 8 + kGap) / (cell_ + kGap));
    if (current_.x() >= 0) {
        if (key == Qt::Key_Right)
            c.ry() += 1;
        else if (key == Qt::Key_Left)
            c.ry() -= 1;
        else if (key == Qt::Key_Down)
            c.ry() += perRow;
        else if (key == Qt::Key_Up)
            c.ry() -= perRow;
        else
            return QWidget::keyPressEvent(event);
        // Past the end of a law's cells goes on to the next law, before its start to the previous.
        while (c.y() >= laws_[c.x()].articles.size() && c.x() + 1 < laws_.size()) {
            c.ry() = std::min<int>(c.y() - int(laws_[c.x()].articles.size()), int(laws_[c.x() + 1].articles.size()) - 1);
            c.rx() += 1;
        }
        while (c.y() < 0 && c.x() > 0) {
            c.rx() -= 1;
            c.ry() = std::max(0, int(laws_[c.x()].articles.size()) + c.y());
        }
        c.ry() = std::clamp<int>(c.y(), 0, int(laws_[c.x()].articles.size()) - 1);
    }
    setCurrent(c);
    if (auto* scroll = qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr)) {
        const QRect r = cellRect(c.x(), c.y());
        scroll->ensureVisible(r.center().x(), r.center().y(), 10, 30);
    }
}

TFrmZwd::TFrmZwd(QWidget* parent, TFrmLxxt::EditorOpener editor)
    : SkinDialog(Frame::Borderless, parent), editor_(std::move(editor))
{
    setObjectName(QStringLiteral("FrmZwd"));
    setWindowTitle(QStringLiteral("考点掌握图"));
    setHeading(QStringLiteral("考 点 掌 握 图"), kHeadingHeight);
    const bool s = small();

    auto* legend = new QHBoxLayout;
    const std::pair<MasteryLevel, const char*> levels[] = {{MasteryLevel::Unpractised, "未练习"},
                                                           {MasteryLevel::Weak, "低于60%"},
                                                           {MasteryLevel::Fair, "60%–85%"},
                                                           {MasteryLevel::Strong, "高于85%"}};
    for (const auto& [level, text] : levels) {
        auto* swatch = new QLabel(this);
        swatch->setFixedSize(14, 14);
        swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid #7a8a9c;").arg(masteryColor(level).name()));
        legend->addWidget(swatch);
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setFont(style::songFont(13));
        legend->addWidget(label);
        legend->addSpacing(10);
    }
    auto* keyNote = new QLabel(QStringLiteral("左上角标：重点条文"), this);
    keyNote->setFont(style::songFont(13));
    legend->addWidget(keyNote);
    legend->addStretch(1);

    m_grid = new MasteryGrid;
    m_grid->setCellSize(s ? 16 : 18);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("m_scroll"));
    m_scroll->setWidget(m_grid);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { border: 1px solid #9ab4d3; background: white; }"));

    m_lbSummary = new QLabel(this);
    m_lbSummary->setObjectName(QStringLiteral("m_lbSummary"));
    m_lbSummary->setFont(style::songFont(13));
    m_spSize = new QSpinBox(this);
    m_spSize->setObjectName(QStringLiteral("m_spSize"));
    m_spSize->setRange(5, 500);
    m_spSize->setSingleStep(10);
    m_spSize->setValue(kDefaultDrillSize);
    m_spSize->setSuffix(QStringLiteral(" 题"));
    m_spSize->setFont(style::songFont(13));
    m_btnWeak = new ActionButton(QStringLiteral("薄弱考点练习"), this, QStringLiteral("m_btnWeak"));
    m_btnClose = new ActionButton(QStringLiteral("关闭(&E)"), this, QStringLiteral("m_btnClose"));
    m_btnWeak->setFixedSize(110, 24);
    m_btnClose->setFixedSize(80, 24);
    for (ActionButton* b : {m_btnWeak, m_btnClose})
        b->setFont(style::songFont(13));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_lbSummary, 1);
    auto* sizeLabel = new QLabel(QStringLiteral("题量"), this);
    sizeLabel->setFont(style::songFont(13));
    bottom->addWidget(sizeLabel);
    bottom->addWidget(m_spSize);
    bottom->addWidget(m_btnWeak);
    bottom->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, kHeadingHeight + 6, 10, 8);
    layout->setSpacing(6);
    layout->addLayout(legend);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(bottom);

    connect(m_grid, &MasteryGrid::articleClicked, this, [this](int l, int a) { OpenArticle(l, a); });
    connect(m_grid, &MasteryGrid::articleActivated, this, [this](int l, int a) { PractiseArticle(l, a); });
    connect(m_btnWeak, &QAbstractButton::clicked, this, &TFrmZwd::btnWeakClick);
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::close);

    placeOnScreen(s ? 760 : 900, s ? 520 : 620);
    LoadFigures();
    m_grid->setFocus();
}

bool TFrmZwd::small() const
{
    return processValues().ScreenMode == QLatin1String("800");
}

void TFrmZwd::LoadFigures()
{
    QVector<LawMastery> laws;
    try {
        laws = readMastery(DM1->ADOCn1);
    } catch (const DbError& e) {
        showError(e);
    }
    const int scroll = m_scroll->verticalScrollBar()->value();
    m_grid->setLaws(laws);
    m_scroll->verticalScrollBar()->setValue(scroll);
    qint64 answers = 0, wrong = 0;
    int covered = 0, practisable = 0;
    for (const LawMastery& l : laws) {
        answers += l.answers();
        wrong += l.wrong();
        covered += l.covered();
        practisable += l.withQuestions();
    }
    m_lbSummary->setText(laws.isEmpty() ? QStringLiteral("题库中没有考点条文。")
                                        : QStringLiteral("共 %1 部法规，已练 %2/%3 条，正确率 %4")
                                              .arg(laws.size())
                                              .arg(covered)
                                              .arg(practisable)
                                              .arg(answers > 0 ? percent(accuracyOf(answers, wrong)) : QStringLiteral("—")));
    m_btnWeak->setEnabled(practisable > 0);
}

void TFrmZwd::OpenArticle(int law, int article)
{
    const QVector<LawMastery>& laws = m_grid->laws();
    if (law < 0 || law >= laws.size() || article < 0 || article >= laws[law].articles.size())
        return;
    std::unique_ptr<TfrmLawsFaGui> browser;
    bool found = false;
    {
        WaitCursor wait;
        browser = std::make_unique<TfrmLawsFaGui>(this);
        found = browser->openArticle(laws[law].id, laws[law].articles[article].ftid);
    }
    if (!found) {
        showNotice(QStringLiteral("在考点目录中找不到这一条。"));
        return;
    }
    hideKeepingModal();
    modal::exec(*browser);
    browser.reset();
    if (!isVisible())
        show();
    LoadFigures(); // the browser's practice moves the counters
}

void TFrmZwd::PractiseArticle(int law, int article)
{
    const QVector<LawMastery>& laws = m_grid->laws();
    if (law < 0 || law >= laws.size() || article < 0 || article >= laws[law].articles.size())
        return;
    const ArticleMastery a = laws[law].articles[article];
    try {
        std::unique_ptr<TFrmRuleLxxt> practice;
        bool opened = false;
        {
            WaitCursor wait;
            practice = std::make_unique<TFrmRuleLxxt>(this);
            practice->setWindowTitle(QString());
            opened = !a.ftid.isEmpty() && practice->OpenPracticeSet(rulePracticeSql(), {a.ftid});
        }
        if (!opened) {
            showNotice(QStringLiteral("本条暂无试题。"), PromptIcon::Information);
            return;
        }
        hideKeepingModal();
        practice->epLabel2->setText(laws[law].name + QLatin1Char(' ') + a.title);
        modal::exec(*practice);
    } catch (const DbError& e) {
        showError(e);
    }
    if (!isVisible())
        show();
    LoadFigures();
}

void TFrmZwd::btnWeakClick()
{
    try {
        const QStringList ids = weakQuestionIds(DM1->ADOCn1, m_grid->laws(), m_spSize->value());
        if (ids.isEmpty()) {
            showNotice(QStringLiteral("还没有薄弱考点：先在章节练习中做些题，再来这里查漏补缺。"),
                       PromptIcon::Information);
            return;
        }
        practiseQuestions(*this, ids, QString(), QStringLiteral("薄弱考点练习（%1 题）").arg(ids.size()), editor_);
    } catch (const DbError& e) {
        showError(e);
    }
    if (!isVisible())
        show();
    LoadFigures();
}

} // namespace qiming
