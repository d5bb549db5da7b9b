/*
 * Turns formulas typed for computed columns into a compact character form, parses that form into a
 * tree and evaluates the tree for one cell at a time. Text enters through Translate_A_String,
 * which fills two parallel string lists; parsing waits until the handler's GetComputedValue asks
 * for a formula by index. That call stores the list and row in variables shared by the whole file,
 * which parsing and column lookups read, so two evaluations must not run at once. Syntax errors
 * found while building end in the value -999999, whereas arithmetic faults leave as EParseError.
 */
#include "genpack3/Parser.h"

#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/sysutils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

namespace kn {

namespace {

// The cell being computed: set by every evaluation, read by the nodes.
void* g_current_list = nullptr;
std::int32_t g_current_row = 0;

// The code of a function is 19 plus its index in maths_functions, so the order of that table, this
// range and the cases of FunctionOf must change together.
constexpr char kFirstFunctionChar = 19; // "(pi)"; 20 to 28 are the functions
constexpr char kLastFunctionChar = 28;
constexpr std::size_t kMaxFormulaBytes = 255;

[[noreturn]] void MathsError() {
    throw EParseError(u"maths error");
}

// Passes a finite value through and raises "maths error" for infinity or NaN. Thus 1/0 and the
// square root of -1 stop at the node that produced them instead of spreading up the tree.
long double Checked(long double value) {
    if (!std::isfinite(value))
        MathsError();
    return value;
}

// Rounds halves to even, as the run-time library's Round, kept in range.
std::int32_t RoundedColumn(long double value) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    long double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails both comparisons, also takes the
    // return of 0 and never reaches the integer conversion.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        return 0;
    return std::int32_t(rounded);
}

// Searching resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end properly.
void ReplaceAll(UnicodeString& text, std::u16string_view what, std::u16string_view by) {
    for (std::size_t at = text.find(what); at != UnicodeString::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
}

bool FollowsAsOperand(char16_t previous) {
    return previous == u'(' || previous == u'*' || previous == u'+' || previous == u'-' || previous == u'/';
}

// Signs come last because the test looks at the preceding character, which must already be in its
// internal form: in "[-3]" the bracket has become "(" by then, and the result is "(0-3)".
UnicodeString ToInternalForm(UnicodeString text) {
    ReplaceAll(text, u"\u00D7", u"*");
    ReplaceAll(text, u"\u00F7", u"/");
    ReplaceAll(text, u"\u00B7", u".");
    ReplaceAll(text, u"[", u"(");
    ReplaceAll(text, u"]", u")");
    for (std::size_t i = 0; i < maths_functions.size(); ++i) {
        // Names are replaced in table order, so a name that is part of a longer one would have to
        // stand after it in the table.
        const char16_t code = char16_t(kFirstFunctionChar + i);
        ReplaceAll(text, maths_functions[i], std::u16string_view(&code, 1));
    }
    UnicodeString result;
    result.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'-' && (i == 0 || FollowsAsOperand(text[i - 1])))
            result += u'0';
        result += text[i];
    }
    return result;
}

UnicodeString WithoutSpaces(const UnicodeString& text) {
    UnicodeString result;
    for (char16_t c : text)
        if (c != u' ')
            result += c;
    return result;
}

bool IsFunctionChar(char c) {
    return c >= kFirstFunctionChar && c <= kLastFunctionChar;
}
bool IsOperatorChar(char c) {
    return c == '*' || c == '+' || c == '-' || c == '/';
}
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == ';';
}

// The whole token has to be used up: "1.5" is accepted, while "1.2.3" stops at the second point
// and is refused. Fixed format allows no exponent.
bool ParseDecimal(std::string_view text, long double& value) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return ec == std::errc() && end == text.data() + text.size();
}

// Takes a whole number within 32 bits and nothing after it, so "12" passes but "1.5" and "1;2"
// fail.
bool ParseRow(std::string_view text, std::int32_t& row) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    return ec == std::errc() && end == text.data() + text.size();
}

// Character 20 gives case 1, uRelC, and 28 gives case 9, uAbs. Character 19, "(pi)", is a value
// rather than a function, and IntoTree handles it before a function is looked for.
UnOpType FunctionOf(char c) {
    switch (c - kFirstFunctionChar) {
    case 1:
        return uRelC;
    case 2:
        return uSqrt;
    case 3:
        return uExp;
    case 4:
        return uSin;
    case 5:
        return uCos;
    case 6:
        return uLog;
    case 7:
        return uSqr;
    case 8:
        return uRel;
    case 9:
        return uAbs;
    default:
        return uErr;
    }
}

binOpType OperatorOf(char c) {
    switch (c) {
    case '+':
        return bAdd;
    case '-':
        return bSub;
    case '*':
        return bMul;
    case '/':
        return bDiv;
    default:
        return bErr;
    }
}

UnicodeString ErrorText(int n) {
    using GeneralRuntime3Const::CatalogueText;
    switch (n) {
    case 1:
        return CatalogueText(u"_KNMissingBracket");
    case 2:
        return CatalogueText(u"_KNInvalidCharacter");
    case 3:
        return CatalogueText(u"_KNInvalidNumber");
    case 4:
        return CatalogueText(u"_KNOperatorExpected");
    case 5:
        return CatalogueText(u"_KNNumberExpected");
    case 6:
        return CatalogueText(u"_KNBadExpression");
    case 7:
        return u"quotes (\") used for Column names only";
    default:
        return UnicodeString();
    }
}

// The tree of one level while its tokens are read.
struct TLevel {
    // L holds a plain first operand or the finished left side, and T a finished result waiting for
    // an operator. For "2+3*4", L=2 and R=3 become T=(2+3); "*" moves T back to L, and 4 completes
    // (2+3)*4 = 20.
    std::unique_ptr<TNode> L, R, T;
    binOpType B = bErr;
    UnOpType U = uErr;
    bool has_B = false;
    bool has_U = false;

    // Wraps the operand in the pending function and uses that function up. A null operand comes
    // back unchanged with the function still pending, which IntoTree reports as error 5 at the end
    // of the text.
    std::unique_ptr<TNode> Applied(std::unique_ptr<TNode> operand) {
        if (!has_U || !operand)
            return operand;
        has_U = false;
        return std::make_unique<TUnOpNode>(U, operand.release());
    }
    // An operand (a number or a bracketed group); false when none may come here.
    bool TakeOperand(std::unique_ptr<TNode> operand) {
        // A finished operand (a function applied, or two operands combined)
        // waits for an operator; another operand cannot follow it.
        if (T)
            return false;
        if (!L) {
            L = std::move(operand);
            // A function applied to the first operand yields a finished result, so it moves to T;
            // a plain number stays in L.
            if (has_U && L)
                T = Applied(std::move(L));
            return true;
        }
        if (!R && has_B) {
            R = Applied(std::move(operand));
            if (!R)
                return false; // an empty group cannot be an operand of two
            T = std::make_unique<TBinOpNode>(B, L.release(), R.release());
            // Without this, "2+3Abs4" would reuse the old "+" for 4; now the operand is refused
            // and error 4 follows.
            has_B = false;
            return true;
        }
        return false;
    }
    // Function and operator are kept apart, so both can be pending: in an operator followed by a
    // function, the next operand is first wrapped by the function and then joined to L.
    void TakeOperator(char c) {
        if (T)
            L = std::move(T);
        if (IsFunctionChar(c)) {
            U = FunctionOf(c);
            has_U = true;
        } else {
            B = OperatorOf(c);
            has_B = true;
        }
    }
};

} // namespace

// ---------------------------------------------------------------------------
// Nodes

long double TNode::GetValueElsewhere(void*, bool) {
    return 1.0L;
}
long double TNode::ValueOf() {
    return 1.0L;
}

// Keeps the number twice: exact for arithmetic and rounded as a column for lookups, so 2.5 has
// value 2.5 and column 2.
TValuNode::TValuNode(long double e, std::int32_t r) : col(RoundedColumn(e)), row(r), value(e) {}

long double TValuNode::ValueOf() {
    return value;
}

// The branch is deleted unless one of its PFree pointers is set, which marks it as held elsewhere
// too.
TUnOpNode::~TUnOpNode() {
    if (Branch && !Branch->IsFree())
        delete Branch;
}

// Arithmetic functions take the value of the branch, but the column functions call its
// GetValueElsewhere instead. A branch that does not override that, such as a bracketed sum,
// therefore gives 1.0 whatever it contains.
long double TUnOpNode::ValueOf() {
    switch (Unop) {
    case uNeg:
        return Checked(0 - Branch->ValueOf());
    case uExp:
        return Checked(std::exp(Branch->ValueOf()));
    case uSqrt:
        return Checked(std::sqrt(Branch->ValueOf()));
    case uSqr: {
        long double x = Branch->ValueOf();
        return Checked(x * x);
    }
    case uSin:
        return Checked(std::sin(Branch->ValueOf()));
    case uCos:
        return Checked(std::cos(Branch->ValueOf()));
    case uLog:
        return Checked(std::log(Branch->ValueOf()));
    // "Abs" asks the same as "Rel": which reading it should differ by is open.
    case uRel:
    case uAbs:
        return Checked(Branch->GetValueElsewhere(g_current_list, false));
    case uRelC:
        return Checked(Branch->GetValueElsewhere(g_current_list, true));
    default:
        return 1.0L;
    }
}

TBinOpNode::~TBinOpNode() {
    if (Left && !Left->IsFree())
        delete Left;
    if (Right && !Right->IsFree())
        delete Right;
}

// Both sides are evaluated before combining, and the result is checked here, so a division by zero
// raises "maths error". An unknown operator gives 1.0.
long double TBinOpNode::ValueOf() {
    switch (Binop) {
    case bAdd:
        return Checked(Left->ValueOf() + Right->ValueOf());
    case bSub:
        return Checked(Left->ValueOf() - Right->ValueOf());
    case bMul:
        return Checked(Left->ValueOf() * Right->ValueOf());
    case bDiv:
        return Checked(Left->ValueOf() / Right->ValueOf());
    default:
        return 1.0L;
    }
}

// ---------------------------------------------------------------------------
// One formula

TSubParse::TSubParse(TParseFormulaHandler* boss, const UnicodeString& translated, TValue_Ref value_class)
    : Boss(boss), TheString(UnicodeToAnsiBytes(translated)), TVRef(value_class) {
    // The limit counts bytes after conversion to the system code page, not characters of the typed
    // text; what lies beyond is dropped before parsing.
    if (TheString.size() > kMaxFormulaBytes)
        TheString.resize(kMaxFormulaBytes);
}

TSubParse::~TSubParse() {
    FreeTree();
}

// The row list holds plain pointers into the tree, so it has to be emptied together with it. The
// null root makes the next evaluation build again.
void TSubParse::FreeTree() {
    delete root;
    root = nullptr;
    current_row_nodes_.clear();
}

// The first call builds the tree and later ones reuse it. A different value class forces a
// rebuild, because the existing number nodes are of the old class; a formula already found faulty
// is still not parsed again.
long double TSubParse::GetComputedValue(TValue_Ref value_class, std::int32_t row) {
    g_current_row = row;
    if (value_class != TVRef) {
        FreeTree();
        TVRef = value_class;
    }
    if (!faulty && !root)
        Build();
    if (faulty)
        return kFaultyFormulaValue;
    // A text such as ";5" parses without error but yields no node, and its value is then 1.0.
    if (!root)
        return 1.0L;
    // Moves the numbers that follow the current row to this one, which lets one tree serve all
    // rows; a number written as "3;12" is not in this list and stays at row 12.
    for (TValuNode* node : current_row_nodes_)
        node->row = row;
    return root->ValueOf();
}

namespace {

// Whether `node` is `value` or holds it (formulas are at most 255 bytes, so
// the depth stays small).
bool TreeHolds(const TNode* node, const TNode* value) {
    if (!node)
        return false;
    // Compares addresses without reading through the searched pointer, so that pointer may belong
    // to a node already destroyed.
    if (node == value)
        return true;
    if (const auto* unary = dynamic_cast<const TUnOpNode*>(node))
        return TreeHolds(unary->Branch, value);
    if (const auto* binary = dynamic_cast<const TBinOpNode*>(node))
        return TreeHolds(binary->Left, value) || TreeHolds(binary->Right, value);
    return false;
}

} // namespace

// The parse error stops here, so callers see the faulty value instead of an exception. FreeTree is
// needed even though no root was set: nodes destroyed during unwinding are still in the row list.
void TSubParse::Build() {
    try {
        root = IntoTree(TheString);
    } catch (const EParseError&) {
        FreeTree();
        faulty = true;
        return;
    }
    // Only nodes the finished tree owns have their row set for each
    // evaluation; anything dropped while building is gone.
    std::erase_if(current_row_nodes_, [this](const TValuNode* node) { return !TreeHolds(root, node); });
}

// Reads one bracket level from left to right and calls itself for each group. The caller owns the
// returned tree, which is null when the text held no operand. A report throws, so nothing after it
// runs, and the level frees its partial nodes.
TNode* TSubParse::IntoTree(const std::string& text) {
    auto report = [this](int n, std::string_view problem) {
        Boss->ReportError(n, AnsiBytesToUnicode(problem));
    };
    if (text.empty())
        report(2, "");
    TLevel level;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == kFirstFunctionChar) {
            ++pos;
            auto pi = TVRef(std::numbers::pi_v<long double>, g_current_row);
            // The pointer is noted before the move, since the unique_ptr is empty afterwards.
            current_row_nodes_.push_back(pi.get());
            if (!level.TakeOperand(std::move(pi)))
                report(4, std::string(1, c));
        } else if (IsFunctionChar(c) || IsOperatorChar(c)) {
            ++pos;
            level.TakeOperator(c);
            // An operator needs something on its left, so "*3" raises error 5, while a function
            // may open the text.
            if (!level.L && !level.has_U)
                report(5, std::string(1, c));
            if (level.R)
                report(6, std::string(1, c));
        } else if (c == '(') {
            std::size_t end = pos + 1;
            // Counts nested brackets and leaves end just past the matching one. For "(3+(4))*2"
            // the token is "(3+(4))" and the text parsed for the group is "3+(4)".
            for (int depth = 1; depth > 0; ++end) {
                if (end >= text.size())
                    report(1, text.substr(pos));
                depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
            }
            std::string token = text.substr(pos, end - pos);
            pos = end;
            std::unique_ptr<TNode> group(IntoTree(token.substr(1, token.size() - 2)));
            if (!level.TakeOperand(std::move(group)))
                report(4, token);
        } else if (IsNumberChar(c)) {
            // The run includes points and semicolons, so "3;12" arrives as one token and is split
            // below.
            std::size_t end = pos;
            while (end < text.size() && IsNumberChar(text[end]))
                ++end;
            std::string token = text.substr(pos, end - pos);
            pos = end;
            std::size_t semicolon = token.find(';');
            long double value = 0;
            std::int32_t row = g_current_row;
            bool follows_current_row = true;
            if (semicolon != std::string::npos) {
                // A "C" straight after the token makes the number follow the current row: "3;12C"
                // is column 3 at the row being computed. The written 12 must still be a valid row,
                // though its value is then replaced.
                if (pos < text.size() && text[pos] == 'C')
                    ++pos;
                else
                    follows_current_row = false;
                if (semicolon == 0)
                    continue; // a run that begins with ";" adds nothing
                if (!ParseDecimal(std::string_view(token).substr(0, semicolon), value) ||
                    !ParseRow(std::string_view(token).substr(semicolon + 1), row))
                    report(3, token);
                if (follows_current_row)
                    row = g_current_row;
            } else if (!ParseDecimal(token, value)) {
                report(3, token);
            }
            auto node = TVRef(value, row);
            if (follows_current_row)
                current_row_nodes_.push_back(node.get());
            if (!level.TakeOperand(std::move(node)))
                report(4, token);
        } else {
            report(2, text.substr(pos));
        }
    }
    // A function left without its operand makes the formula unusable.
    if (level.has_U)
        report(5, "");
    // T is set once a function or an operator has been completed; a lone number or group is still
    // in L.
    return (level.T ? std::move(level.T) : std::move(level.L)).release();
}

// ---------------------------------------------------------------------------
// The handler

TParseFormulaHandler::TParseFormulaHandler() = default;

// Column references go first, because heading names may contain spaces and must match exactly.
// With a heading "Mean size" of original column 4, the typed text 2 * "Mean size" is stored as 2*4
// in both lists.
bool TParseFormulaHandler::Translate_A_String(const TGridHeaderList& headings, const UnicodeString& typed) {
    UnicodeString text = typed;
    TranslateColumnReferences(headings, text);
    text = WithoutSpaces(text);
    const int before = Translated_Strings.Count();
    Original_Strings.Add(text);
    Translated_Strings.Add(ToInternalForm(text));
    NewStringAdded =
        Translated_Strings.Count() > before && Translated_Strings.Count() == Original_Strings.Count();
    return NewStringAdded;
}

void TParseFormulaHandler::TranslateColumnReferences(const TGridHeaderList& headings, UnicodeString& text) {
    // Kept unchanged for the error message, as the text is altered in the loop.
    const UnicodeString typed = text;
    // Each pass takes out one pair of quotes and inserts text without any, so searching again from
    // the start comes to an end.
    for (std::size_t open = text.find(u'"'); open != UnicodeString::npos; open = text.find(u'"')) {
        const std::size_t close = text.find(u'"', open + 1);
        if (close == UnicodeString::npos) {
            concerned_formula_ = typed;
            ReportError(7, text.substr(open + 1));
        }
        UnicodeString name = text.substr(open + 1, close - open - 1);
        text.erase(open, close - open + 1);
        UnicodeString replacement;
        if (name.find(u'#') != UnicodeString::npos) {
            for (char16_t c : name)
                if (c != u'#')
                    replacement += c;
        } else {
            for (int i = 0; i < headings.Count(); ++i)
                if (headings.Holder(i)->data.heading == name) {
                    replacement = IntToStr(headings.Holder(i)->data.original_column);
                    break;
                }
        }
        text.insert(open, replacement);
    }
}

void TParseFormulaHandler::GetComputedValue(int which, void* list, TValue_Ref value_class, std::int32_t row,
                                            std::int32_t, TNumberDisplayAndSinglesRec& result) {
    // The shared list and row must be set before evaluation, since column lookups read the list
    // and the building of number nodes reads the row.
    current_string_num = which;
    g_current_list = list;
    g_current_row = row;
    if (which < 0 || which >= Translated_Strings.Count()) {
        result.computed_value = float(kFaultyFormulaValue);
        return;
    }
    // Fills the gap up to the wanted index so that positions match the string lists: asking for
    // formula 2 first creates entries 0, 1 and 2. Creating them parses nothing yet.
    while (SubParseList.Count() <= which)
        SubParseList.Add(
            std::make_unique<TSubParse>(this, Translated_Strings[SubParseList.Count()], value_class));
    // Set before evaluating, because building the tree may report an error that quotes this
    // formula.
    concerned_formula_ = which < Original_Strings.Count() ? Original_Strings[which] : UnicodeString();
    long double value = SubParseList.Items(which)->GetComputedValue(value_class, row);
    // A value beyond single precision overflows the cell as it would the FPU.
    if (std::fabs(value) > std::numeric_limits<float>::max())
        MathsError();
    result.computed_value = float(value);
}

void TParseFormulaHandler::MatchTo(const TGrid_header_array& headings) {
    bool removed = false;
    for (const TGrid_head32& heading : headings) {
        if (!heading.extra_computed)
            continue;
        // Runs backwards so that a deletion does not shift the entries still to be visited; the
        // same index goes from both lists to keep them paired.
        for (int i = Original_Strings.Count() - 1; i >= 0; --i)
            if (Original_Strings[i] == heading.heading) {
                Original_Strings.Delete(i);
                if (i < Translated_Strings.Count())
                    Translated_Strings.Delete(i);
                removed = true;
            }
    }
    // The formulas built so far follow the old numbering.
    if (removed)
        SubParseList.Clear();
    Global_Update_Parser = false;
}

bool TParseFormulaHandler::ReadFromStream(TStream& stream) {
    Original_Strings.Clear();
    Translated_Strings.Clear();
    // Parsed formulas belong to the strings just cleared and would otherwise answer for the new
    // ones at the same index.
    SubParseList.Clear();
    std::int32_t n = 0;
    stream.ReadBuffer(&n, sizeof n);
    // Every formula takes at least its two length bytes.
    if (n < 0 || std::int64_t(n) * 2 > stream.Size() - stream.Position())
        return false;
    std::string bytes;
    for (TStringList* list : {&Translated_Strings, &Original_Strings})
        for (std::int32_t i = 0; i < n; ++i) {
            ReadShortString(stream, bytes);
            list->Add(AnsiBytesToUnicode(bytes));
        }
    NewStringAdded = false;
    return true;
}

bool TParseFormulaHandler::SaveToStream(TStream& stream) {
    const std::int32_t n = Translated_Strings.Count();
    if (n < 1 || n != Original_Strings.Count()) {
        // A count of zero is still written, so ReadFromStream finds a valid, empty formula stream
        // here.
        const std::int32_t none = 0;
        stream.WriteBuffer(&none, sizeof none);
        return false;
    }
    stream.WriteBuffer(&n, sizeof n);
    for (const TStringList* list : {&Translated_Strings, &Original_Strings})
        for (std::int32_t i = 0; i < n; ++i)
            WriteShortString(stream, UnicodeToAnsiBytes((*list)[i]));
    return true;
}

// The faulty mark stays on the handler even when TSubParse catches the exception, so it tells that
// some formula failed although evaluation went on.
void TParseFormulaHandler::ReportError(int n, const UnicodeString& problem) {
    faulty = true;
    UnicodeString message =
        Format(GeneralRuntime3Const::CatalogueText(u"_KNXWontWork"), {concerned_formula_}) + u"\r";
    if (!problem.empty())
        message += u" - " + problem + u" - ";
    throw EParseError(message + ErrorText(n));
}

} // namespace kn
