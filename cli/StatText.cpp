/*
 * Turns a stat sheet into table, CSV or JSON text, and reads CSV or JSON text back into a sheet.
 * Reading has two stages: the format's parser makes TRow objects of raw text with line numbers,
 * then CheckRows converts and checks them alike for both formats. The stages share one TErrorList,
 * so a single run can report many faults. Faults of syntax throw at once, the others are gathered,
 * and a sheet is returned only when the list is still empty at the end.
 */
#include "cli/StatText.h"

#include "cli/BoundedNumber.h"
#include "cli/MessageText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace {

// A row's fields: the team and member it is for, then the stats in record order.
constexpr std::size_t TeamField = 0;
constexpr std::size_t MemberField = 1;
constexpr std::size_t FirstStatField = 2;
constexpr std::size_t FieldCount = FirstStatField + StatCount;
// Stat s has the key at FirstStatField + s, since StatKeys is copied in unchanged. Reading and
// writing both rely on that offset, so the two leading fields must stay in front.
constexpr std::array<std::string_view, FieldCount> FieldKeys = [] {
    std::array<std::string_view, FieldCount> keys {"team", "member"};
    std::ranges::copy(StatKeys, keys.begin() + FirstStatField);
    return keys;
}();

// The keys joined by commas.
constexpr std::size_t CsvHeaderSize = [] {
    // One comma fewer than there are fields. For team, member, hp, power, speed and defence that
    // is 5 commas and 29 letters, 34 characters.
    std::size_t size = FieldCount - 1;
    for (const std::string_view key : FieldKeys)
        size += key.size();
    return size;
}();
// Filled to its last character, with no room for a closing null, which is why CsvHeader is built
// with an explicit size. The length above must count exactly what is written here.
constexpr std::array<char, CsvHeaderSize> CsvHeaderText = [] {
    std::array<char, CsvHeaderSize> text {};
    auto at = text.begin();
    for (std::size_t f = 0; f < FieldCount; ++f) {
        if (f != 0)
            *at++ = ',';
        at = std::ranges::copy(FieldKeys[f], at).out;
    }
    return text;
}();
constexpr std::string_view CsvHeader(CsvHeaderText.data(), CsvHeaderText.size());

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// Little- and big-endian; UTF-32's little-endian mark starts as UTF-16's does.
constexpr std::string_view Utf16Boms[] = {"\xFF\xFE", "\xFE\xFF"};

// Fields past the header's are named by their number, counted from 1.
std::string FieldName(std::size_t field)
{
    // A record may have more fields than the header, and the CSV reader names a field before the
    // count is checked. With six keys, index 6 becomes "field 7" instead of reading past
    // FieldKeys.
    if (field >= FieldCount)
        return "field " + std::to_string(field + 1);
    return std::string(FieldKeys[field]);
}

// "team, member, hp, power, speed and defence"
std::string FieldList()
{
    std::string list;
    for (std::size_t f = 0; f < FieldCount; ++f)
        list += (f == 0 ? "" : f + 1 == FieldCount ? " and " : ", ") + std::string(FieldKeys[f]);
    return list;
}

// One value as it stood in the file, with the line it stood on.
struct TField {
    std::string Text;
    int Line = 0;
    bool IsText = true; // false: a JSON value that is neither number nor string
};

// An empty optional means the file did not give the field at all; a field given as empty text is
// present. Line is where the record or the JSON object starts.
struct TRow {
    int Line = 0;
    std::array<std::optional<TField>, FieldCount> Fields;
};

// Each fault as "FILE:LINE: FIELD: what"; past MaxShownFaults only counted.
class TErrorList {
public:
    static constexpr std::size_t MaxShownFaults = 20;

    // Keeps a reference, so the file name must outlive the list.
    explicit TErrorList(const std::string& fileName) : FileName(fileName) {}

    void Add(int line, const std::string& field, const std::string& what)
    {
        // With 23 faults, 20 are kept in full and Throw adds one closing line, "3 more faults".
        if (Messages.size() == MaxShownFaults) {
            ++Unshown;
            return;
        }
        Messages.push_back(FileName + ":" + std::to_string(line) + ": " + (field.empty() ? "" : field + ": ") + what);
    }
    // Needs at least one message, because TSheetErrors takes its what() text from the first.
    [[noreturn]] void Throw()
    {
        auto messages = Messages;
        if (Unshown != 0)
            messages.push_back(FileName + ": " + std::to_string(Unshown) + (Unshown == 1 ? " more fault" : " more faults"));
        throw TSheetErrors(messages);
    }
    void ThrowIfAny()
    {
        // Looking at Messages is enough: Unshown rises only once Messages is full.
        if (!Messages.empty())
            Throw();
    }

private:
    const std::string& FileName;
    std::vector<std::string> Messages;
    std::size_t Unshown = 0;
};

// Gives either a number or exactly one new fault, so a caller that gets nothing need not report it
// again.
std::optional<int> Number(const TField& field, const std::string& name, int low, int high, TErrorList& errors)
{
    if (!field.IsText) {
        errors.Add(field.Line, name, "expected a number, found " + Shown(field.Text));
        return std::nullopt;
    }
    std::string fault;
    const auto value = BoundedNumber(field.Text, low, high, fault);
    if (!value) {
        errors.Add(field.Line, name, fault);
        return std::nullopt;
    }
    return *value;
}

// A row's team (-1 if unknown), member and stats, each empty where it is
// missing or faulty.
struct TCheckedRow {
    int Team = -1;
    std::optional<int> Member;
    std::array<std::optional<int>, StatCount> Values;
};

TCheckedRow CheckRow(const TRow& row, TErrorList& errors)
{
    // Checks every field even after an earlier one failed, so that one row can report several
    // faults. The checks below skip absent fields, which have had their "missing" here.
    for (std::size_t f = 0; f < FieldCount; ++f)
        if (!row.Fields[f])
            errors.Add(row.Line, FieldName(f), "missing");

    TCheckedRow checked;
    if (const auto& field = row.Fields[TeamField]) {
        // A value that is not text takes the same path as a name that is not found, and both are
        // reported as an unknown team.
        checked.Team = field->IsText ? FindTeam(field->Text) : -1;
        if (checked.Team < 0)
            errors.Add(field->Line, FieldName(TeamField), "unknown team '" + Shown(field->Text) + "'");
    }
    if (const auto& field = row.Fields[MemberField])
        checked.Member = Number(*field, FieldName(MemberField), 1, MemberCount, errors);
    for (std::size_t s = 0; s < StatCount; ++s)
        if (const auto& field = row.Fields[FirstStatField + s])
            checked.Values[s] = Number(*field, FieldName(FirstStatField + s), 0, MaxStatValue, errors);
    return checked;
}

// Shared by both formats: every row known, once, with good values.
TStatSheet CheckRows(const std::vector<TRow>& rows, int endLine, TErrorList& errors)
{
    TStatSheet sheet {};
    // Holds the line on which each member was first seen. Lines count from 1, so 0 can stand for
    // "not yet".
    std::array<std::array<int, MemberCount>, TeamCount> seenOn {};
    for (const TRow& row : rows) {
        const TCheckedRow checked = CheckRow(row, errors);
        // Without a team and a member there is no place in the sheet for the row. Its other values
        // have been checked by now, so their faults are already listed.
        if (checked.Team < 0 || !checked.Member)
            continue;
        const auto team = static_cast<std::size_t>(checked.Team);
        const int member = *checked.Member;
        int& seen = seenOn[team][static_cast<std::size_t>(member - 1)];
        // The first row for a member keeps its place; a later one is reported with the line of the
        // first and its values are dropped.
        if (seen != 0) {
            errors.Add(row.Line, FieldName(MemberField), std::string(TeamNames[team]) + " member "
                    + std::to_string(member) + " again (first on line " + std::to_string(seen) + ")");
            continue;
        }
        seen = row.Line;
        // A faulty value leaves its byte at 0, but such a sheet is never returned, as Number has
        // added a fault for it. The cast loses nothing, since Number has held the value to
        // 0..MaxStatValue.
        for (std::size_t s = 0; s < StatCount; ++s)
            if (checked.Values[s])
                sheet[team][StatByte(member, static_cast<int>(s))] = static_cast<std::uint8_t>(*checked.Values[s]);
    }
    // Runs after all rows, when a 0 left in seenOn means the member never came. There is no line
    // to point at, so the end of the data is given.
    for (int t = 0; t < TeamCount; ++t)
        for (int m = 1; m <= MemberCount; ++m)
            if (seenOn[static_cast<std::size_t>(t)][static_cast<std::size_t>(m - 1)] == 0)
                errors.Add(endLine, FieldName(MemberField), "no row for " + std::string(TeamNames[static_cast<std::size_t>(t)]) + " member " + std::to_string(m));
    errors.ThrowIfAny();
    return sheet;
}

// RFC 4180: fields split by commas, records by CRLF (a bare LF is taken as
// well), a field in double quotes may hold commas, line breaks and doubled
// quotes. Read one record at a time; a malformed record stops the reading.
class TCsvReader {
public:
    TCsvReader(std::string_view text, TErrorList& errors) : Text(text), Errors(errors)
    {
        if (Text.starts_with(Utf8Bom))
            Text.remove_prefix(Utf8Bom.size());
    }

    // The next record's fields, or false at the end of the text.
    bool Next(std::vector<std::string>& fields, int& recordLine)
    {
        // A line break at the very end starts no further record: "a,b\r\n" is one record. A comma
        // at the end does start a field, so "a," has two, the second empty.
        if (At >= Text.size())
            return false;
        fields.clear();
        // Taken before the fields are read, because a quoted field with line breaks moves Line on.
        recordLine = Line;
        for (;;) {
            // The size before the push is the index of the field about to be read, which NextField
            // uses to name it in a fault. At least one field is always added, so a blank line
            // comes out as one empty field.
            fields.push_back(NextField(fields.size()));
            if (At < Text.size() && Text[At] == ',') {
                ++At;
                continue;
            }
            break;
        }
        // NextField stops only at a comma, a line end or the end of the text, so what stands here
        // is a line end. CRLF is stepped over as a pair and counts as one line.
        if (At < Text.size()) {
            if (Text[At] == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n')
                ++At;
            ++At;
            ++Line;
        }
        return true;
    }

    int CurrentLine() const { return Line; }

private:
    bool AtLineEnd() const { return At < Text.size() && (Text[At] == '\n' || Text[At] == '\r'); }

    std::string NextField(std::size_t index)
    {
        std::string field;
        if (At < Text.size() && Text[At] == '"') {
            const int quoteLine = Line;
            ++At;
            for (;;) {
                if (At >= Text.size()) {
                    // Reported on the line of the opening quote: by now the reader has run to the
                    // end of the text, far from the cause.
                    Errors.Add(quoteLine, FieldName(index), "the quoted field is not closed");
                    Errors.Throw();
                }
                if (Text[At] == '"') {
                    // Two quotes stand for one and the field goes on, so "a""b" in the file gives
                    // a"b. A single quote closes the field.
                    if (At + 1 < Text.size() && Text[At + 1] == '"') {
                        field += '"';
                        At += 2;
                        continue;
                    }
                    ++At;
                    break;
                }
                // Counting the LF alone makes a CRLF inside quotes one line.
                if (Text[At] == '\n')
                    ++Line;
                field += Text[At++];
            }
            if (At < Text.size() && Text[At] != ',' && !AtLineEnd()) {
                Errors.Add(Line, FieldName(index), "text after the closing quote");
                Errors.Throw();
            }
            return field;
        }
        while (At < Text.size() && Text[At] != ',' && !AtLineEnd()) {
            if (Text[At] == '"') {
                Errors.Add(Line, FieldName(index), "a quote inside a field that does not start with one");
                Errors.Throw();
            }
            field += Text[At++];
        }
        return field;
    }

    std::string_view Text;
    TErrorList& Errors;
    std::size_t At = 0;
    int Line = 1;
};

// The header stops the reading when it is wrong: no row can be read by it.
// Its names are taken in any case, as team names are.
void CheckCsvHeader(const std::vector<std::string>& names, int line, TErrorList& errors)
{
    // Comes before the comparison with the whole header, so that a doubled name gets the more
    // exact message. If the third name equals the first, i is 2 and j is 0, and columns 1 and 3
    // are named.
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (LowerCase(names[j]) == LowerCase(names[i])) {
                errors.Add(line, Shown(names[i]), "repeated column (columns " + std::to_string(j + 1) + " and "
                        + std::to_string(i + 1) + ")");
                errors.Throw();
            }
    std::string header;
    for (const auto& name : names) {
        header += (header.empty() ? "" : ",") + name;
        // Text already longer than the expected header cannot match it, so a file with a huge
        // first line is not joined, or quoted, to its end.
        if (header.size() > CsvHeader.size())
            break;
    }
    if (LowerCase(header) != CsvHeader) {
        errors.Add(line, "header", "'" + Shown(header) + "' should be " + std::string(CsvHeader));
        errors.Throw();
    }
}

std::vector<TRow> ParseCsvRows(std::string_view text, int& endLine, TErrorList& errors)
{
    TCsvReader reader(text, errors);
    std::vector<std::string> fields;
    int recordLine = 1;
    if (!reader.Next(fields, recordLine)) {
        errors.Add(1, "header", "missing; the first line should be " + std::string(CsvHeader));
        errors.Throw();
    }
    CheckCsvHeader(fields, recordLine, errors);

    std::vector<TRow> rows;
    // Blank lines at the very end are not records; elsewhere they are faults.
    std::vector<int> blankLines;
    const auto addWrongCount = [&](int line, std::size_t count) {
        errors.Add(line, "", std::to_string(count) + " fields where the header has " + std::to_string(FieldCount));
    };
    while (reader.Next(fields, recordLine)) {
        // Set aside, since only a later record shows that the blank line was not at the end. When
        // one comes, the lines held are reported in their order; if none comes, they are
        // forgotten.
        if (fields.size() == 1 && fields[0].empty()) {
            blankLines.push_back(recordLine);
            continue;
        }
        for (const int line : blankLines)
            addWrongCount(line, 1);
        blankLines.clear();
        // With the wrong number of fields it is unknown which value belongs to which column, so
        // the record makes no row. CheckRows will then find no row for its member, unless another
        // record gives one.
        if (fields.size() != FieldCount) {
            addWrongCount(recordLine, fields.size());
            continue;
        }
        TRow row;
        row.Line = recordLine;
        // Each field is set, even from empty text, so a CSV row never has a "missing" fault.
        // Moving the strings out is fine because Next clears the vector before refilling it.
        for (std::size_t f = 0; f < FieldCount; ++f)
            row.Fields[f] = TField {std::move(fields[f]), recordLine};
        rows.push_back(std::move(row));
    }
    // After a final line break this is the line below the last record: a header and 25 rows, each
    // with its line end, give 27.
    endLine = reader.CurrentLine();
    return rows;
}

// Walks the text for the JSON parser, counting lines as it goes, so that
// each key can be given the line it stands on.
class TLineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The count is held by pointer so that every copy the parser makes adds to the same number,
    // which TJsonRowReader reads during its events.
    TLineCountingIterator(const char* at, int* line) : At(at), Line(line) {}
    reference operator*() const { return *At; }
    TLineCountingIterator& operator++()
    {
        // The line goes up when the break is passed, so a character still to be read has the right
        // number. Stepping twice over one character through two copies would count its break
        // twice.
        if (*At == '\n')
            ++*Line;
        ++At;
        return *this;
    }
    TLineCountingIterator operator++(int)
    {
        auto before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TLineCountingIterator& other) const { return At == other.At; }
    bool operator!=(const TLineCountingIterator& other) const { return At != other.At; }

private:
    const char* At;
    int* Line;
};

// Far beyond a list of rows of numbers, and each level costs the reader
// nothing but a count.
constexpr int MaxJsonDepth = 64;

// Builds the rows straight from the parser's events, with no document in
// between: nothing is nested deeper than MaxJsonDepth, and no value is ever
// written out again (a number is kept as its text in the file).
class TJsonRowReader : public nlohmann::json_sax<nlohmann::json> {
public:
    // Line is a reference to the counter the iterators advance, so it changes while parsing and
    // must outlive the reader.
    TJsonRowReader(std::string_view text, const int& line) : Text(text), Line(line) {}

    struct TFault {
        int Line;
        std::string Field, What;
    };

    std::vector<TRow> Rows;
    std::vector<TFault> Faults;          // of the rows; shown only if the syntax holds
    std::optional<TFault> Malformed;     // stops the reading
    bool NotAList = false;
    int EndLine = 1;

    bool null() override { return Scalar("null", false); }
    bool boolean(bool value) override { return Scalar(value ? "true" : "false", false); }
    bool number_integer(number_integer_t value) override { return Scalar(std::to_string(value), true); }
    bool number_unsigned(number_unsigned_t value) override { return Scalar(std::to_string(value), true); }
    // The written text is kept, so 45.0 or 1e2 reaches BoundedNumber as it was typed. The library
    // also sends integers too large for 64 bits this way.
    bool number_float(number_float_t, const string_t& written) override { return Scalar(written, true); }
    bool string(string_t& value) override { return Scalar(value, true, true); }
    bool binary(binary_t&) override { return Scalar("binary data", false); }

    bool start_object(std::size_t) override
    {
        if (!Open())
            return false;
        // Open has already counted this object: depth 1 is the top level, 2 an item of the list, 3
        // a value in a row. A wrong top level does not stop the parser, so a syntax error further
        // on is still found and reported instead.
        if (Depth == 1) {
            NotAList = true;
        } else if (Depth == 2 && Valid) {
            Row.emplace();
            Row->Line = Line;
            KeyLines.clear();
        } else {
            Nested("an object");
        }
        return true;
    }
    bool key(string_t& name) override
    {
        // Keys of nested objects, and of objects outside a list, are passed over.
        if (Depth != 2 || !Row)
            return true;
        KeyLine = Line;
        // While Field is empty, SetField drops the value that follows. A repeated or unknown key
        // leaves it so, and the first value of a repeated key stands.
        Field.reset();
        if (const auto first = KeyLines.find(name); first != KeyLines.end()) {
            Faults.push_back({Line, Shown(name), "repeated key (first on line " + std::to_string(first->second) + ")"});
            return true;
        }
        KeyLines.emplace(name, Line);
        std::size_t f = 0;
        // Compared exactly, so "HP" is an unknown field here, while the CSV header takes any case.
        while (f < FieldCount && FieldName(f) != name)
            ++f;
        if (f == FieldCount)
            Faults.push_back({Line, Shown(name), "unknown field; a row has " + FieldList()});
        else
            Field = f;
        return true;
    }
    bool end_object() override
    {
        // Depth has not been lowered yet, so 2 means the row itself is closing; an object nested
        // in it would be at 3 or more.
        if (Depth == 2 && Row) {
            Rows.push_back(std::move(*Row));
            Row.reset();
        }
        return Close();
    }
    bool start_array(std::size_t) override
    {
        if (!Open())
            return false;
        if (Depth == 1)
            Valid = true;
        else
            Nested("a list");
        return true;
    }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override
    {
        // The library's text carries its own place; ours comes from the byte
        // it stopped at.
        std::string reason = error.what();
        if (const auto close = reason.find("] "); reason.starts_with('[') && close != std::string::npos)
            reason.erase(0, close + 2);
        if (const auto column = reason.find("column "); column != std::string::npos)
            if (const auto colon = reason.find(": ", column); colon != std::string::npos)
                reason.erase(0, colon + 2);
        // The position counts characters from 1 and includes the one that stopped the parser,
        // which is left out so that a line break there does not add a line. For "[1,", a line
        // break and "}", the position is 5, four characters are searched and the line is 2. At the
        // end of the text it may lie past the last character, hence the limit.
        const std::size_t upTo = std::min<std::size_t>(position == 0 ? 0 : position - 1, Text.size());
        const int line = 1 + static_cast<int>(std::count(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n'));
        Malformed = TFault {line, "", "malformed JSON: " + ShortenedQuotes(reason)};
        return false;
    }

private:
    // What the library quotes of the file is cut as every quote is.
    static std::string ShortenedQuotes(const std::string& reason)
    {
        std::string out;
        std::size_t at = 0;
        while (at < reason.size()) {
            const auto open = reason.find('\'', at);
            if (open == std::string::npos) {
                out += reason.substr(at);
                break;
            }
            // Searches from the end, because the quoted part of the file may hold quotes itself:
            // in 'a'b' the whole a'b goes to Shown. If the only quote is the opening one, all
            // after it is taken as quoted.
            const auto close = reason.rfind('\'');
            out += reason.substr(at, open + 1 - at);
            if (close == open) {
                out += Shown(reason.substr(open + 1));
                break;
            }
            out += Shown(reason.substr(open + 1, close - open - 1)) + "'";
            at = close + 1;
        }
        return out;
    }

    bool Open()
    {
        // Level 64 is still accepted and level 65 refused. Returning false makes the parser stop
        // without calling parse_error, so Malformed is set here.
        if (++Depth > MaxJsonDepth) {
            Malformed = TFault {Line, "", "malformed JSON: nested deeper than " + std::to_string(MaxJsonDepth) + " levels"};
            return false;
        }
        return true;
    }
    bool Close()
    {
        // Back at 0, the top-level list has just closed, and its line serves for members that have
        // no row.
        if (--Depth == 0)
            EndLine = Line;
        return true;
    }

    // A list or object where a row or a value should be; its contents are
    // passed over.
    void Nested(const char* what)
    {
        // An object at depth 2 of a list is a row, so only a list comes here at that depth. At
        // depth 3 the value is stored as not text, and CheckRow then reports it under its field's
        // name.
        if (Depth == 2 && Valid)
            Faults.push_back({Line, "", std::string("expected a row {\"team\": ..., \"member\": ..., ...}, found ") + what});
        else if (Depth == 3 && Row)
            SetField(what, false);
    }

    bool Scalar(const std::string& text, bool isNumberOrString, bool isString = false)
    {
        // A scalar opens no level, so the depths are one less than in Nested: 1 is an item of the
        // list, 2 a value in a row. Anything deeper matches no case and is dropped.
        if (Depth == 0) {
            NotAList = true;
        } else if (Depth == 1 && Valid) {
            Faults.push_back({Line, "", "expected a row {\"team\": ..., \"member\": ..., ...}, found " + Shown(text)});
        } else if (Depth == 2 && Row) {
            // A team must be a JSON string, so a number there is marked as not text; the other
            // fields take a number or a string of digits.
            const bool isText = Field == TeamField ? isString : isNumberOrString;
            SetField(text, isText);
        }
        return true;
    }

    void SetField(const std::string& text, bool isText)
    {
        // The key's line is used, not the current one: a parser has to read past a number to see
        // that it has ended, which may already be on the next line.
        if (Field)
            Row->Fields[*Field] = TField {text, KeyLine, isText};
        Field.reset();
    }

    std::string_view Text;
    const int& Line;
    int Depth = 0;
    bool Valid = false; // the top level is a list
    std::optional<TRow> Row;
    std::optional<std::size_t> Field;
    int KeyLine = 0;
    std::map<std::string, int> KeyLines;
};

std::vector<TRow> ParseJsonRows(std::string_view text, int& endLine, TErrorList& errors)
{
    int line = 1;
    TJsonRowReader reader(text, line);
    // The returned flag is not needed, as a stop leaves its reason in Malformed.
    nlohmann::json::sax_parse(TLineCountingIterator(text.data(), &line), TLineCountingIterator(text.data() + text.size(), &line),
        &reader);
    // Syntax comes first: rows read before the break are incomplete, and their faults would only
    // hide the real one.
    if (reader.Malformed) {
        errors.Add(reader.Malformed->Line, "", reader.Malformed->What);
        errors.Throw();
    }
    if (reader.NotAList) {
        errors.Add(1, "", "expected a list of rows, [{\"team\": ..., \"member\": ..., \"hp\": ...}, ...]");
        errors.Throw();
    }
    for (const auto& fault : reader.Faults)
        errors.Add(fault.Line, fault.Field, fault.What);
    endLine = reader.EndLine;
    return std::move(reader.Rows);
}

std::string Padded(std::string_view text, std::size_t width, bool right)
{
    // The test keeps the unsigned subtraction from wrapping round when the text is wider than the
    // column; such text is written whole, not cut.
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + std::string(text) : std::string(text) + fill;
}

int StatValue(const TStatSheet& sheet, int team, int member, int stat)
{
    return sheet[static_cast<std::size_t>(team)][StatByte(member, stat)];
}

void FormatTable(std::ostream& out, const TStatSheet& sheet, const std::vector<int>& teams)
{
    // Starts at the length of the caption "Team", and only the teams shown can widen it. The 6
    // used for member numbers below is likewise the length of "Member".
    std::size_t teamWidth = 4;
    for (const int t : teams)
        teamWidth = std::max(teamWidth, TeamNames[static_cast<std::size_t>(t)].size());
    // Wide enough for "255" under the shortest caption.
    const auto columnWidth = [](int s) { return std::max<std::size_t>(3, StatCaptions[static_cast<std::size_t>(s)].size()); };
    out << Padded("Team", teamWidth, false) << "  Member";
    for (int s = 0; s < StatCount; ++s)
        out << "  " << Padded(StatCaptions[static_cast<std::size_t>(s)], columnWidth(s), true);
    out << '\n';
    for (const int t : teams)
        for (int m = 1; m <= MemberCount; ++m) {
            out << Padded(TeamNames[static_cast<std::size_t>(t)], teamWidth, false) << "  " << Padded(std::to_string(m), 6, true);
            for (int s = 0; s < StatCount; ++s)
                out << "  " << Padded(std::to_string(StatValue(sheet, t, m, s)), columnWidth(s), true);
            out << '\n';
        }
}

void FormatCsv(std::ostream& out, const TStatSheet& sheet, const std::vector<int>& teams)
{
    out << CsvHeader << "\r\n";
    for (const int t : teams)
        for (int m = 1; m <= MemberCount; ++m) {
            out << TeamNames[static_cast<std::size_t>(t)] << ',' << m;
            for (int s = 0; s < StatCount; ++s)
                out << ',' << StatValue(sheet, t, m, s);
            out << "\r\n";
        }
}

void FormatJson(std::ostream& out, const TStatSheet& sheet, const std::vector<int>& teams)
{
    out << "[\n";
    bool first = true;
    for (const int t : teams)
        for (int m = 1; m <= MemberCount; ++m) {
            // ordered_json keeps keys in the order they are added; plain json would sort them by
            // name.
            nlohmann::ordered_json row;
            row[std::string(FieldKeys[TeamField])] = TeamNames[static_cast<std::size_t>(t)];
            row[std::string(FieldKeys[MemberField])] = m;
            for (int s = 0; s < StatCount; ++s)
                row[std::string(FieldKeys[FirstStatField + static_cast<std::size_t>(s)])] = StatValue(sheet, t, m, s);
            // The comma goes before each row but the first, so none trails the last. With no teams
            // the result is still a valid, empty list.
            out << (first ? "" : ",\n") << "  " << row.dump();
            first = false;
        }
    out << "\n]\n";
}

} // namespace

std::string FormatSheet(const TStatSheet& sheet, const std::vector<int>& teams, TSheetFormat format)
{
    std::ostringstream out;
    if (format == TSheetFormat::Table)
        FormatTable(out, sheet, teams);
    else if (format == TSheetFormat::Csv)
        FormatCsv(out, sheet, teams);
    else
        FormatJson(out, sheet, teams);
    return out.str();
}

TStatSheet ParseSheet(std::string_view text, TSheetFormat format, const std::string& fileName)
{
    TErrorList errors(fileName);
    // Looked for before any parsing, since UTF-16 text would otherwise fail with a puzzling fault
    // about the header or the syntax.
    for (const auto bom : Utf16Boms)
        if (text.starts_with(bom)) {
            errors.Add(1, "", "the file is UTF-16 (it starts with that byte order mark); save it as UTF-8 (CSV UTF-8 in a"
                              " spreadsheet) and import it again");
            errors.Throw();
        }
    int endLine = 1;
    // Every format but Json is read as CSV. Both parsers set endLine, which CheckRows needs for
    // members without a row.
    const auto rows = format == TSheetFormat::Json ? ParseJsonRows(text, endLine, errors) : ParseCsvRows(text, endLine, errors);
    return CheckRows(rows, endLine, errors);
}
