#include "law_detail.h"

#include "store/dataset.h"
#include "ui/rich_text_viewer.h"
#include "ui/style.h"

#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QVBoxLayout>

namespace qiming {

namespace {
constexpr int kListWidth = 388;
constexpr int kSplitterWidth = 3;
constexpr int kNoteHeight = 28;
} // namespace

TfrmLawDetail::TfrmLawDetail(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_Pdetail"));

    m_Splitter = new QSplitter(Qt::Horizontal, this);
    m_Splitter->setHandleWidth(kSplitterWidth);
    m_Splitter->setChildrenCollapsible(false);
    m_LBmenu = new QListWidget(m_Splitter);
    m_LBmenu->setObjectName(QStringLiteral("m_LBmenu"));
    m_LBmenu->setFont(style::songFont(16));
    m_LBmenu->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #9ab4d3; background: white; }"
                                           "QListWidget::item { padding: 4px 4px; border-bottom: 1px dotted #d5e0ee; }"
                                           "QListWidget::item:selected { background: #cfe0f5; color: black; }"));

    textSide_ = new QWidget(m_Splitter);
    auto* column = new QVBoxLayout(textSide_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Re = new RichTextViewer(textSide_);
    Re->setObjectName(QStringLiteral("Re"));
    Re->setFont(style::songFont(16));
    Re->setStyleSheet(QStringLiteral("QTextEdit { border: 1px solid #9ab4d3; background: white; padding: 6px 8px; }"));
    m_pNote = new QLabel(textSide_);
    m_pNote->setObjectName(QStringLiteral("m_pNote"));
    m_pNote->setMinimumHeight(kNoteHeight);
    // A long note wraps onto a second line (the small layout's narrow text side) and never
    // pushes the splitter.
    m_pNote->setWordWrap(true);
    m_pNote->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_pNote->setFont(style::songFont(14));
    m_pNote->setStyleSheet(QStringLiteral("QLabel { color: %1; background: #e3ecf7; border: 1px solid #9ab4d3;"
                                          " border-top: none; padding-left: 8px; }")
                               .arg(style::accentDark().name()));
    column->addWidget(Re, 1);
    column->addWidget(m_pNote);
    m_Splitter->addWidget(m_LBmenu);
    m_Splitter->addWidget(textSide_);
}

TfrmLawDetail::~TfrmLawDetail()
{
    Re->unbind();
}

void TfrmLawDetail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_Splitter->setGeometry(rect());
    m_Splitter->setSizes({kListWidth, std::max(0, width() - kListWidth - kSplitterWidth)});
    fitNote();
}

void TfrmLawDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Laid out while hidden (an article opened before the window shows, as from the mastery
    // map), the splitter had not taken its sizes yet: they are given again now it shows.
    m_Splitter->setGeometry(rect());
    m_Splitter->setSizes({kListWidth, std::max(0, width() - kListWidth - kSplitterWidth)});
    fitNote();
}

void TfrmLawDetail::fitNote()
{
    // A hidden splitter reports its widgets' unlaid sizes: the text side's width is then the
    // one its sizes will give.
    const int w = m_Splitter->isVisible() ? m_Splitter->sizes().value(1, textSide_->width())
                                          : std::max(0, width() - kListWidth - kSplitterWidth);
    m_pNote->setFixedHeight(std::max(kNoteHeight, m_pNote->heightForWidth(w)));
}

} // namespace qiming
