// Every hostile value of the corpus through every value parameter of the table in
// member_table.cpp, and every one that is not a plain name through every name parameter, on every
// engine. A value must be compared as data: the member answers as it does for an id that names
// nothing, or (for text no engine can keep: a NUL, bytes that are not UTF-8; or for a date or
// password that is none) raises a clear error; either way the database keeps exactly what it held.
// A name must be refused with an error that names the parameter, before anything is changed.
#include <gtest/gtest.h>

#include <algorithm>


#include "hostile_corpus.hpp"
#include "hostile_fixture.hpp"
#include "member_table.hpp"

namespace vamrules::testing {
namespace {

struct Outcome {
    bool raised = false;
    std::string answer;
    Error error{0, ""};
};

constexpr long kTruncated = 8152;  // "String or binary data would be truncated."

bool isProperty(std::string_view name) { return name.starts_with("."); }

// Calls the member with its harmless arguments, `hostile` (when given) replacing parameter `target`.
Outcome invoke(server::Object& object, const MemberCall& call, std::string_view target, const std::string* hostile) {
    const auto valueOf = [&](std::string_view name, std::string_view harmless) {
        return name == target && hostile ? *hostile : std::string(harmless);
    };
    server::Arguments arguments;
    try {
        for (const auto& [name, harmless] : call.arguments) {
            const std::string value = valueOf(name, harmless);
            if (isProperty(name)) object.put(name.substr(1), Variant(value));
            else arguments.set(std::string(name), Variant(value));
        }
        const server::MemberInfo& member = object.member(call.member);
        for (const server::ParamSpec& param : member.params) {
            if (param.name == "aGoodsID") arguments.set(param.name, server::VariantArray{Variant(valueOf("aGoodsID", "YS24J001"))});
            if (!param.name.starts_with("rs")) continue;
            BillRecordsets recordsets = PurchaseRecordsets(call.rows);
            arguments.set(param.name, param.name == "rsDetail" ? std::move(recordsets.detail) : std::move(recordsets.goods));
        }
        return {false, object.invoke(call.member, arguments).toText()};
    } catch (const server::CallError& error) {
        throw;  // the table is wrong, not the member
    } catch (const Error& error) {
        return {true, "", error};
    }
}

std::string where(const MemberCall& call, std::string_view parameter, const HostileValue& value) {
    return std::string(call.progId) + "." + std::string(call.member) + " " + std::string(parameter) + "=" + value.label;
}

class MemberSweepTest : public HostileTest {
protected:
    void SetUp() override {
        HostileTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db->execute(
            "SELECT TOP 0 * INTO ##HostileGoods FROM PurchaseGoods\n"
            "SELECT TOP 0 * INTO ##HostileDetail FROM PurchaseDetail\n"
            "SELECT TOP 0 * INTO ##HostilePM FROM PurchasePM\n"
            "SELECT TOP 0 A.Warehouse_No, A.Goods_No, B.ColorID, B.Long, B.S1, B.S2, B.S3, B.S4 INTO HostileCounted"
            " FROM Stock A INNER JOIN StockDetail B ON A.StockCode = B.StockCode");
    }

    void dropAfter(const MemberCall& call) {
        if (call.dropAfter.empty()) return;
        try {
            db->execute("DROP TABLE " + std::string(call.dropAfter));
        } catch (const Error&) {  // the call failed before making it
        }
    }

    // Runs `sweep` on every member of each class in turn; the database must hold after each class
    // exactly what it held before.
    template <class Sweep>
    void forEachClass(Sweep&& sweep) {
        const DatabaseFingerprint before = FingerprintOf(*db);
        std::vector<std::string_view> classes;
        for (const MemberCall& call : MemberCalls())
            if (std::find(classes.begin(), classes.end(), call.progId) == classes.end()) classes.push_back(call.progId);
        for (std::string_view progId : classes) {
            for (const MemberCall& call : MemberCalls())
                if (call.progId == progId) sweep(call);
            EXPECT_EQ(Differences(before, FingerprintOf(*db)), "") << "after the members of " << progId;
        }
    }
};

TEST_P(MemberSweepTest, EveryValueIsComparedAsData) {
    forEachClass([&](const MemberCall& call) {
        server::Object object = create(call.progId);
        for (const HostileParameter& parameter : call.values) {
            const std::string unknown = "NOSUCH1";
            const Outcome reference = invoke(object, call, parameter.name, &unknown);
            dropAfter(call);
            ASSERT_FALSE(reference.raised) << where(call, parameter.name, {unknown, false, unknown}) << ": "
                                           << reference.error.description();
            int reached = 0;
            for (std::size_t index = 0; index < HostileCorpus().size(); index += call.corpusStride) {
                const HostileValue& value = HostileCorpus()[index];
                if (parameter.blankChangesMeaning && TrimmedBlanks(value.text).empty()) continue;
                recorder->clear();
                const std::size_t messagesBefore = presenter->messages().size();
                const Outcome outcome = invoke(object, call, parameter.name, &value.text);
                dropAfter(call);
                reached += recorder->reachedAsLiteral(value.text) || recorder->reachedAsLiteral(TrimmedBlanks(value.text));
                // A member of the message-box style shows its failure and answers its failure value.
                const bool shownFailure = !outcome.raised && outcome.answer != reference.answer &&
                                          presenter->messages().size() > messagesBefore;
                if (outcome.raised || shownFailure) {
                    const std::string description =
                        outcome.raised ? outcome.error.description() : presenter->messages().back().box.text;
                    // The database refuses text longer than the column it is written into.
                    const bool tooLong = outcome.raised && outcome.error.number() == kTruncated;
                    EXPECT_TRUE(parameter.anyValueMayFail || IsUnstorable(value.text) || tooLong)
                        << where(call, parameter.name, value) << " failed: " << description;
                    EXPECT_TRUE(!outcome.raised || outcome.error.number() != 0) << where(call, parameter.name, value);
                    EXPECT_FALSE(description.empty()) << where(call, parameter.name, value);
                } else if (call.compareAnswers) {
                    EXPECT_EQ(outcome.answer, reference.answer) << where(call, parameter.name, value);
                }
            }
            EXPECT_GT(reached, 0) << call.progId << "." << call.member << " " << parameter.name
                                  << ": no value reached the SQL text; the harmless arguments stop the member early";
        }
    });
}

TEST_P(MemberSweepTest, EveryNameThatIsNotPlainIsRefused) {
    forEachClass([&](const MemberCall& call) {
        server::Object object = create(call.progId);
        for (std::string_view parameter : call.names) {
            const bool optional = parameter.starts_with("?");
            if (optional) parameter.remove_prefix(1);
            for (const HostileValue& value : HostileCorpus()) {
                if (value.plainName || (optional && TrimmedBlanks(value.text).empty())) continue;
                const std::size_t messagesBefore = presenter->messages().size();
                const Outcome outcome = invoke(object, call, parameter, &value.text);
                dropAfter(call);
                // A member of the message-box style answers False and shows its fixed failure text.
                const bool shownFailure = !outcome.raised && outcome.answer == "False" &&
                                          presenter->messages().size() > messagesBefore;
                EXPECT_TRUE(outcome.raised || shownFailure) << where(call, parameter, value) << " was accepted";
                // sJoinGoodsID is a field of the host's record sets: "not found" is its refusal.
                if (outcome.raised && parameter != "sJoinGoodsID") {
                    EXPECT_NE(outcome.error.description().find(std::string(parameter)), std::string::npos)
                        << where(call, parameter, value) << ": " << outcome.error.description();
                }
            }
        }
    });
}

// The table above covers every text and array parameter and text property of the nine classes,
// or says why one is left out.
TEST(MemberTable, EveryParameterIsPlaced) {
    const auto placed = [](std::string_view progId, std::string_view member, std::string_view name) {
        for (const MemberCall& call : MemberCalls()) {
            if (call.progId != progId || (call.member != member && !isProperty(name))) continue;
            const bool asValue = std::any_of(call.values.begin(), call.values.end(), [&](const HostileParameter& p) { return p.name == name; });
            const bool asName = std::any_of(call.names.begin(), call.names.end(),
                                            [&](std::string_view n) { return n == name || (n.starts_with("?") && n.substr(1) == name); });
            if (asValue || asName) return true;
        }
        const std::string_view bare = isProperty(name) ? name.substr(1) : name;
        return std::any_of(SkippedParameters().begin(), SkippedParameters().end(), [&](const SkippedParameter& s) {
            return s.progId == progId && (s.member == "*" || s.member == member) &&
                   (s.name == bare || (s.name == "s" && bare.starts_with("s")));
        });
    };
    for (const server::ClassInfo* info : server::Classes()) {
        for (const server::MemberInfo& member : info->members) {
            if (member.kind == server::MemberKind::PropertyPut && (member.name == "Operator" || member.name == "Zone")) {
                EXPECT_TRUE(placed(info->name, member.name, "." + member.name)) << info->name << "." << member.name;
            }
            if (member.kind != server::MemberKind::Method) continue;
            for (const server::ParamSpec& param : member.params) {
                if (!param.name.starts_with("s") && !param.name.starts_with("a")) continue;
                EXPECT_TRUE(placed(info->name, member.name, param.name)) << info->name << "." << member.name << " " << param.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberSweepTest, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
}  // namespace vamrules::testing
