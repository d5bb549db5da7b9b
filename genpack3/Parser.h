// Formulas of computed columns: what the user typed is translated into a
// compact internal form, each formula is built once into an expression tree
// and that tree is evaluated for every cell with the cell's row.
//
// Internal form: one character per token apart from numbers. "×", "÷", "·",
// "[" and "]" become "*", "/", ".", "(" and ")"; the function names become
// the characters 19 ("(pi)") to 28 ("Abs"); a "-" at the start or after
// "(", "*", "+", "-" or "/" becomes "0-". Operators combine strictly from
// left to right; brackets group; a function applies to the number or
// bracketed group that follows it. A number "n;r" is the number n at row r;
// a plain number takes the row of the cell being computed.
//
// Formula stream (little-endian): int32 N, then N translated formulas, then
// N typed formulas, each a length byte and that many bytes in the system code
// page.
#pragma once

#include "genpack1/Kdef_griddata.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kn {

class TGridHeaderList;

enum UnOpType : std::uint8_t { uErr, uNeg, uExp, uSqrt, uSqr, uSin, uCos, uLog, uRel, uRelC, uAbs };
enum binOpType : std::uint8_t { bErr, bAdd, bSub, bMul, bDiv, bUnary };

// The value a formula gives when it could not be built: shown as "n/a".
inline constexpr long double kFaultyFormulaValue = -999999.0L;

// An expression node.
class TNode {
public:
    virtual ~TNode() = default;
    // A value that the list `from` holds elsewhere; 1.0 here.
    virtual long double GetValueElsewhere(void* from, bool cumulative);
    virtual long double ValueOf();
    // A node held elsewhere as well: its parent does not free it.
    bool IsFree() const { return PFree1 != nullptr || PFree2 != nullptr; }

    void* PFree1 = nullptr;
    void* PFree2 = nullptr;
};

// A number. As the operand of "Rel", "RelC" or "Abs" it names column `col`
// at row `row`, read by the owner's descendant through GetValueElsewhere.
class TValuNode : public TNode {
public:
    TValuNode(long double e, std::int32_t r);
    long double ValueOf() override;

    std::int32_t col;
    std::int32_t row;
    long double value;
};

// The class of which value nodes are made: a function making one.
using TValue_Ref = std::unique_ptr<TValuNode> (*)(long double e, std::int32_t r);

template <class T> std::unique_ptr<TValuNode> MakeValuNode(long double e, std::int32_t r) {
    return std::make_unique<T>(e, r);
}
// Plain numbers.
inline constexpr TValue_Ref TValuNodeClass = &MakeValuNode<TValuNode>;

class TUnOpNode : public TNode {
public:
    TUnOpNode(UnOpType op, TNode* branch) : Unop(op), Branch(branch) {}
    ~TUnOpNode() override;
    long double ValueOf() override;

    UnOpType Unop;
    TNode* Branch; // owned unless it IsFree
};

class TBinOpNode : public TNode {
public:
    TBinOpNode(binOpType op, TNode* left, TNode* right) : Binop(op), Left(left), Right(right) {}
    ~TBinOpNode() override;
    long double ValueOf() override;

    binOpType Binop;
    TNode* Left;  // owned unless it IsFree
    TNode* Right; // likewise
};

// A formula error, or a floating-point fault while a value was computed.
class EParseError : public Exception {
public:
    using Exception::Exception;
};

class TParseFormulaHandler;

// One formula ready to evaluate.
class TSubParse {
public:
    TSubParse(TParseFormulaHandler* boss, const UnicodeString& translated, TValue_Ref value_class);
    ~TSubParse();
    TSubParse(const TSubParse&) = delete;
    TSubParse& operator=(const TSubParse&) = delete;

    // The value for the current row; kFaultyFormulaValue for a formula that
    // cannot be built. A floating-point fault raises EParseError "maths error".
    long double GetComputedValue(TValue_Ref value_class, std::int32_t row);

    TParseFormulaHandler* Boss;
    std::string TheString; // the internal form, at most 255 bytes
    TNode* root = nullptr;
    TValue_Ref TVRef;
    // This formula failed to build; it is not parsed again.
    bool faulty = false;

private:
    void Build();
    TNode* IntoTree(const std::string& text);
    void FreeTree();

    std::vector<TValuNode*> current_row_nodes_; // rows set per evaluation
};

// The formulas of one list.
class TSubParseList {
public:
    int Count() const { return int(items_.size()); }
    TSubParse* Items(int i) const { return items_[std::size_t(i)].get(); }
    void Add(std::unique_ptr<TSubParse> item) { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TSubParse>> items_;
};

class TParseFormulaHandler {
public:
    TParseFormulaHandler();
    TParseFormulaHandler(const TParseFormulaHandler&) = delete;
    TParseFormulaHandler& operator=(const TParseFormulaHandler&) = delete;

    // Translates a typed formula and adds it to both lists; error 7 (an
    // unclosed quote) is raised before either list changes. True when the
    // translated list grew and both lists are as long.
    bool Translate_A_String(const TGridHeaderList& headings, const UnicodeString& typed);
    // Replaces each "name" in double quotes by the original column of the
    // first heading of that text (nothing when none has it) and each "#n" by n.
    void TranslateColumnReferences(const TGridHeaderList& headings, UnicodeString& text);
    // Sets result.computed_value to formula `which` evaluated for `row` of
    // `list`; n/a (-999999) for a formula that cannot be built or does not
    // exist. A floating-point fault raises EParseError "maths error".
    void GetComputedValue(int which, void* list, TValue_Ref value_class, std::int32_t row,
                          std::int32_t column, TNumberDisplayAndSinglesRec& result);
    // Removes every formula typed as the text of a computed-column heading.
    void MatchTo(const TGrid_header_array& headings);
    // Clears both lists and reads the formula stream; stream errors are
    // raised. False, with both lists empty, for a count the stream cannot hold.
    bool ReadFromStream(TStream& stream);
    // Writes the formula stream; false (having written N = 0) when there is
    // no formula to write. Write errors are raised.
    bool SaveToStream(TStream& stream);
    // Marks the handler faulty and raises EParseError about the formula being
    // translated or evaluated: "<formula> won't work:", CR, " - problem - "
    // when there is a problem text, then the text of error n.
    [[noreturn]] void ReportError(int n, const UnicodeString& problem);

    TSubParseList SubParseList;
    TValue_Ref TVRef = TValuNodeClass;
    // A formula of this handler failed to build.
    bool faulty = false;
    int current_string_num = -1;
    bool NewStringAdded = false;
    TStringList Original_Strings;
    TStringList Translated_Strings;

private:
    UnicodeString concerned_formula_; // as typed, for error messages
};

} // namespace kn
