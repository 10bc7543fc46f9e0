#include "wrong_book_window.h"

#include "search_query.h"

#include "dialogs/prompt_dialog.h"
#include "platform/desktop.h"
#include "store/data_module.h"
#include "store/process_values.h"
#include "ui/action_button.h"
#include "ui/style.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace qiming {

namespace {
constexpr int kHeadingHeight = 36;
}

TFrmCtb::TFrmCtb(QWidget* parent) : SkinDialog(Frame::Borderless, parent)
{
    setObjectName(QStringLiteral("FrmCtb"));
    setWindowTitle(QStringLiteral("错题本"));
    setHeading(QStringLiteral("错 题 本"), kHeadingHeight);

    m_cbSubject = new QComboBox(this);
    m_cbSubject->setObjectName(QStringLiteral("m_cbSubject"));
    m_cbChapter = new QComboBox(this);
    m_cbChapter->setObjectName(QStringLiteral("m_cbChapter"));
    m_rbOdt = new QRadioButton(QStringLiteral("文档（OpenDocument，.odt，可编辑）"), this);
    m_rbOdt->setObjectName(QStringLiteral("m_rbOdt"));
    m_rbPdf = new QRadioButton(QStringLiteral("PDF（.pdf，便于打印）"), this);
    m_rbPdf->setObjectName(QStringLiteral("m_rbPdf"));
    m_rbOdt->setChecked(true);
    m_lbCount = new QLabel(this);
    m_lbCount->setObjectName(QStringLiteral("m_lbCount"));
    m_lbCount->setWordWrap(true);
    auto* contents = new QLabel(QStringLiteral("按章节编排，每题含题干和选项、你的答案、正确答案、解析、相关考点和笔记。"), this);
    contents->setWordWrap(true);
    auto* where = new QLabel(QStringLiteral("保存到：%1").arg(QDir::toNativeSeparators(wrongBookFolder())), this);
    where->setWordWrap(true);
    where->setStyleSheet(QStringLiteral("color: #5a6b80;"));
    m_btnExport = new ActionButton(QStringLiteral("导出(&O)"), this, QStringLiteral("m_btnExport"));
    m_btnClose = new ActionButton(QStringLiteral("关闭(&E)"), this, QStringLiteral("m_btnClose"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("科目"), m_cbSubject);
    form->addRow(QStringLiteral("章节"), m_cbChapter);
    auto* formats = new QVBoxLayout;
    formats->addWidget(m_rbOdt);
    formats->addWidget(m_rbPdf);
    form->addRow(QStringLiteral("格式"), formats);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnExport);
    buttons->addWidget(m_btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, kHeadingHeight + 12, 16, 12);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addWidget(m_lbCount);
    layout->addWidget(contents);
    layout->addWidget(where);
    layout->addStretch(1);
    layout->addLayout(buttons);

    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(style::songFont(14));
    for (ActionButton* b : {m_btnExport, m_btnClose})
        b->setFixedSize(80, 26);

    m_cbSubject->addItem(QStringLiteral("全部科目"), QString());
    try {
        for (const FilterChoice& c : subjectChoices(DM1->ADOCn1))
            m_cbSubject->addItem(c.name, c.code);
    } catch (const DbError& e) {
        showError(e);
    }
    connect(m_cbSubject, &QComboBox::currentIndexChanged, this, [this] { cbSubjectChange(); });
    connect(m_cbChapter, &QComboBox::currentIndexChanged, this, [this] { UpdateCount(); });
    connect(m_btnExport, &QAbstractButton::clicked, this, [this] { btnExportClick(); });
    connect(m_btnClose, &QAbstractButton::clicked, this, &QDialog::close);
    cbSubjectChange();

    const bool s = processValues().ScreenMode == QLatin1String("800");
    placeOnScreen(s ? 520 : 560, s ? 330 : 340);
}

WrongBookScope TFrmCtb::scope() const
{
    return {m_cbSubject->currentData().toString(), m_cbChapter->currentData().toString()};
}

void TFrmCtb::cbSubjectChange()
{
    const QString subject = m_cbSubject->currentData().toString();
    {
        const QSignalBlocker block(m_cbChapter);
        m_cbChapter->clear();
        m_cbChapter->addItem(QStringLiteral("全部章节"), QString());
        if (!subject.isEmpty()) {
            try {
                // The chapters of the subject that hold wrong questions, indented by depth.
                for (const QVariantList& r : DM1->ADOCn1.rows(
                         QStringLiteral("select C1, C2 from tab_kmmc k where length(C1) > 1 and substr(C1, 1, length(?1)) = ?1 "
                                        "and exists (select 1 from tab_answ a where ifnull(a.E4,0) < 0 and "
                                        "ifnull(a.F1,0) <> 1 and substr(a.A10, 1, length(k.C1)) = k.C1) order by bh"),
                         {subject})) {
                    const QString code = r.value(0).toString();
                    m_cbChapter->addItem(QString(std::max<qsizetype>(0, code.size() - 2), QChar(0x3000)) +
                                             r.value(1).toString(),
                                         code);
                }
            } catch (const DbError& e) {
                showError(e);
            }
        }
    }
    m_cbChapter->setEnabled(m_cbChapter->count() > 1);
    UpdateCount();
}

void TFrmCtb::UpdateCount()
{
    int count = 0;
    try {
        count = wrongQuestionCount(DM1->ADOCn1, scope());
    } catch (const DbError& e) {
        showError(e);
    }
    m_lbCount->setText(count > 0 ? QStringLiteral("错题集中共有 %1 题。").arg(count)
                                 : QStringLiteral("所选范围内没有错题。"));
    m_btnExport->setEnabled(count > 0);
}

QString TFrmCtb::scopeTitle() const
{
    QStringList parts;
    if (!m_cbSubject->currentData().toString().isEmpty())
        parts << m_cbSubject->currentText();
    if (!m_cbChapter->currentData().toString().isEmpty())
        parts << m_cbChapter->currentText().trimmed().remove(QChar(0x3000));
    return parts.join(QStringLiteral(" "));
}

QString TFrmCtb::btnExportClick()
{
    const WrongBookScope sc = scope();
    const BookFormat format = m_rbPdf->isChecked() ? BookFormat::Pdf : BookFormat::Odt;
    const QString today = DM1->today().toString(QStringLiteral("yyyy年MM月dd日"));
    const QString scopeText = scopeTitle();
    QString path, error;
    {
        WaitCursor wait;
        ShowProgress(QStringLiteral("正在生成错题本，请稍候……"));
        try {
            QTextDocument doc;
            const QString title = QStringLiteral("错题本") + (scopeText.isEmpty() ? QString() : QStringLiteral("（%1）").arg(scopeText));
            if (buildWrongBook(DM1->ADOCn1, sc, title + QStringLiteral("　") + today, doc) == 0)
                error = QStringLiteral("所选范围内没有错题。");
            else
                path = saveWrongBook(doc, format, wrongBookFolder(),
                                     QStringLiteral("错题本 ") + (scopeText.isEmpty() ? QString() : scopeText + QLatin1Char(' ')) + today,
                                     &error);
        } catch (const DbError& e) {
            error = e.userMessage(QStringLiteral("错题本"));
        }
        HideProgress();
    }
    if (path.isEmpty()) {
        showError(QStringLiteral("错题本没有保存。\n%1").arg(error));
        return {};
    }
    // Whether the desktop's viewer really came up cannot be seen: the notice always says where
    // the file is.
    openWithDesktop(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (showNoticeWithAction(QStringLiteral("错题本已保存为：\n%1\n\n若没有自动打开，请点“打开文件夹”。")
                                 .arg(QDir::toNativeSeparators(path)),
                             QStringLiteral("打开文件夹")) &&
        !openWithDesktop(folder))
        showError(QStringLiteral("无法打开文件夹，请在文件管理器中打开：\n%1").arg(QDir::toNativeSeparators(folder)));
    return path;
}

} // namespace qiming
