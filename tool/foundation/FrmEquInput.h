// The equation dialog "联动公式": shows one linkage equation in Text1. "检查" says "有效的联动公式" or
// "无效的联动公式": of the text typed in Text1 where the box takes typing (what "确定" hands the opener
// to store), else of the equation record; a typed text the opener refuses beyond that check (m_typedLimit)
// gets the opener's refusal, as "确定" would. "确定" (and Enter, also in the text box) hides the window so
// that the opener can read Text1 and then close it; Escape and the close box cancel.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class FrmEquInput : public QDialog
{
    Q_OBJECT
public:
    // The two calls the check makes on the equation record.
    struct Equation {
        std::function<QString()> GetRealContent;
        std::function<bool(QString&)> CheckEquationOk;
    };

    explicit FrmEquInput(QWidget* owner = nullptr);

    // Sets m_equ to an equation record offering GetRealContent() and CheckEquationOk(QString&).
    template <class E> void SetEquation(std::shared_ptr<E> equ)
    {
        if (!equ) {
            m_equ.reset();
            return;
        }
        m_equ = Equation { [equ] { return equ->GetRealContent(); },
            [equ](QString& text) { return equ->CheckEquationOk(text); } };
    }
    std::optional<Equation> m_equ;

    // The refusal "确定" meets for a typed text the equation's own check takes (the opener's limits): the
    // message and the title of its box; none for a text the opener stores.
    struct Refusal {
        QString message;
        QString title;
    };
    std::function<std::optional<Refusal>(const QString& text)> m_typedLimit;

    QLabel* Label1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr; // 确定
    QPushButton* Command2 = nullptr; // 检查

public slots:
    void Command1_Click();
    void Command2_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
