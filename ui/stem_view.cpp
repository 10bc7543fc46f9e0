#include "stem_view.h"

#include "rich_text_viewer.h"
#include "style.h"

#include "store/dataset.h"

#include <QSplitter>

namespace qiming {

namespace {

constexpr int kSharedStemHeight = 150;
constexpr int kSplitterHeight = 6;

} // namespace

StemView::StemView(const QString& splitterName, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(splitterName);
    splitter->setChildrenCollapsible(true);
    splitter->setHandleWidth(kSplitterHeight);
    Re1 = new RichTextViewer(splitter);
    Re1->setObjectName(QStringLiteral("Re1"));
    Re2 = new RichTextViewer(splitter);
    Re2->setObjectName(QStringLiteral("Re2"));
    for (RichTextViewer* re : {Re1, Re2}) {
        re->setFont(style::songFont(16));
        re->followQuestionTextSize();
        re->setFocusPolicy(Qt::NoFocus);
        re->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #9ab4d3; background: white; }"));
        splitter->addWidget(re);
    }
}

void StemView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    splitter->setGeometry(rect());
}

void StemView::reset()
{
    Re2->hide();
    splitter->setSizes({height(), 0});
}

void StemView::showQuestion(const QString& id, const QVariant& ownText, Dataset& groups)
{
    if (!id.contains(QLatin1Char('-'))) {
        reset();
        Re1->showValue(ownText);
        emit questionShown(Re1->toPlainText());
        return;
    }
    groups.close();
    groups.setSql(QStringLiteral("select * from tab_title where A1=:A1"), {id.left(16)});
    groups.open();
    if (Re2->isHidden()) {
        Re2->show();
        splitter->setSizes({height() - kSharedStemHeight - kSplitterHeight, kSharedStemHeight});
    }
    Re1->showValue(groups.value(QStringLiteral("A15")));
    Re2->showValue(ownText);
    emit questionShown(Re1->toPlainText() + QLatin1Char('\n') + Re2->toPlainText());
}

} // namespace qiming
