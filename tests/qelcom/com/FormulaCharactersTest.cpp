// A linkage formula through the control object's dispatch to the simulated panel of each protocol
// family: a character the family's encoding has no wire form for is refused with 2 before anything
// reaches the line (it would otherwise go out as a wrong digit, or be dropped, and be reported as
// sent); a formula the family carries comes back unchanged from the panel by the upload.

#include "CQelComCtl.h"
#include "ComBstr.h"
#include "ComPtr.h"
#include "FamilyPanel.h"
#include "PrompterGuard.h"
#include "ResultCodes.h"
#include "SimPanel.h"
#include "SimPortControl.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace qelcom::testing
{
namespace
{

    using prompter::vbOK;
    using prompter::vbYes;

    constexpr BYTE kCom = 1;
    constexpr BYTE kController = 5;
    constexpr BYTE kBatchCode = 196;

    struct FormulaCase {
        const char* name;
        int code;
        const char* text;
        long result; // 0: sent, and read back unchanged; 2: refused, nothing on the line
    };

    void PrintTo(const FormulaCase& c, std::ostream* os)
    {
        *os << c.name << " (" << c.code << ", " << c.text << ")";
    }

    // One control object on a fake port that a simulated panel of the case's code answers.
    class FormulaCharactersTest : public ::testing::TestWithParam<FormulaCase>
    {
    protected:
        void SetUp() override
        {
            m_panel = std::make_unique<panelsim::SimPanel>(
                Code(), kController, panelsim::MakeFamilyPanel(Code(), &m_port.Clock()));
            m_control = Create();
        }
        void TearDown() override { m_control.Reset(); }

        int Code() const { return GetParam().code; }
        bool Batch() const { return Code() == kBatchCode; }

        comlite::ComPtr<CQelComCtl> Create() { return m_port.Create(*m_panel); }

        LONG Open()
        {
            LONG result = -1;
            m_control->OpenQelCom(kCom, kController, static_cast<BYTE>(Code()), 0, &result);
            return result;
        }
        LONG Close()
        {
            LONG result = -1;
            m_control->CloseQelCom(kCom, &result);
            return result;
        }

        SimPortControl m_port;
        PrompterGuard m_guard;
        std::unique_ptr<panelsim::SimPanel> m_panel;
        comlite::ComPtr<CQelComCtl> m_control;
    };

    TEST_P(FormulaCharactersTest, RefusedBeforeTheLineOrReadBackUnchanged)
    {
        const FormulaCase& c = GetParam();
        ASSERT_EQ(Open(), kResultSuccess);
        m_panel->ClearReceived();
        LONG result = -1;
        m_control->DownFormula(kController, 0, 0, comlite::ComBstr::FromUtf8(c.text).Get(), &result);
        ASSERT_EQ(result, c.result);
        if (Batch() && c.result == kResultSuccess) {
            // The batch panels get the formula when the port closes.
            m_guard->answerMsgBox(QString::fromUtf8("是否将数据下载到控制器中?"), vbYes)
                .answerMsgBox(QString::fromUtf8("控制器是否处于<下载设备定义数据>状态?"), vbYes)
                .answerMsgBox(QString::fromUtf8("<下载设备定义数据>成功!"), vbOK);
        }
        if (Batch()) {
            ASSERT_EQ(Close(), kResultSuccess);
        }
        if (c.result != kResultSuccess) {
            EXPECT_TRUE(m_panel->Received().empty()) << "nothing of a refused formula reaches the line";
            return;
        }

        // Read back from the panel: the batch panels by a new object, whose first read fetches them.
        int index = 1;
        if (Batch()) {
            m_control = Create();
            ASSERT_EQ(Open(), kResultSuccess);
            m_guard->answerMsgBox(QString::fromUtf8("系统需要从Qel4600控制器读取数据,是否继续<上传设备定义数据>?"), vbYes)
                .answerMsgBox(QString::fromUtf8("控制器是否已处于<上传设备定义数据>状态?"), vbYes)
                .answerMsgBox(QString::fromUtf8("<上传设备定义数据>成功!"), vbOK);
            index = 0;
        }
        comlite::ComBstr text;
        result = -1;
        m_control->UpFormula(kController, 0, static_cast<SHORT>(index), text.Put(), &result);
        ASSERT_EQ(result, kResultSuccess);
        EXPECT_EQ(text.ToUtf8(), c.text);
        EXPECT_EQ(Close(), kResultSuccess);
    }

    INSTANTIATE_TEST_SUITE_P(Families, FormulaCharactersTest,
        ::testing::Values(
            // The handshake family's D encoding (50, 55, 150, 155): "&" is the digit C, only "x" separates.
            FormulaCase { "DUpperCaseJoin", 150, "01020304X05060708=0102030405", kResultInvalidParameter },
            FormulaCase { "DUpperCaseMark", 150, "01020304==X0102030405", kResultInvalidParameter },
            FormulaCase { "DHash", 150, "010203#4x05060708=0102030405", kResultInvalidParameter },
            FormulaCase { "DTokenG", 150, "G1020304x05060708=0102030405", kResultInvalidParameter },
            FormulaCase { "DTokenS", 50, "01020304=S102030405", kResultInvalidParameter },
            FormulaCase { "DCarried", 150, "0102*304+0102030&==x0910111205", kResultSuccess },
            FormulaCase { "DCarriedCross", 55, "01020304x05060708=x0910111205", kResultSuccess },
            // The F encoding (51, 56, 151, 156): no stand-in for "&".
            FormulaCase { "FAmpersand", 151, "0102030&=0910111205", kResultInvalidParameter },
            FormulaCase { "FUpperCaseJoin", 51, "01020304X05060708=0910111205", kResultInvalidParameter },
            FormulaCase { "FCarried", 151, "0102*304x05060708==x0910111205", kResultSuccess },
            // The batch records (191, 193, 196): "#" is the digit B; no stand-in for "&".
            FormulaCase { "BatchAmpersand", kBatchCode, "010203&4=0910111205", kResultInvalidParameter },
            FormulaCase { "BatchUpperCaseJoin", kBatchCode, "01020304X05060708=0910111205",
                kResultInvalidParameter },
            FormulaCase { "BatchTokenG", kBatchCode, "G1020304=0910111205", kResultInvalidParameter },
            FormulaCase { "BatchCarried", kBatchCode, "010203#4x0102*304==x0910111205", kResultSuccess },
            // The sequenced family: hexadecimal code 20, token notation 25.
            FormulaCase { "Code20Hash", 20, "010203#4+05060708=0102030405", kResultInvalidParameter },
            FormulaCase { "Code20Carried", 20, "01020304+20304050==x0607080910", kResultSuccess },
            FormulaCase { "Code25Hash", 25, "G01023#4=G010230401", kResultInvalidParameter },
            FormulaCase { "Code25Carried", 25, "G0102304x=S**012**01", kResultSuccess }),
        [](const ::testing::TestParamInfo<FormulaCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qelcom::testing
