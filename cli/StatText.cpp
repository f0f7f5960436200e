#include "StatText.h"

#include "IntegerConversion.h"
#include "TEditorError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace {

constexpr std::string_view CsvHeader = "team,member,hp,power,speed,defence";
constexpr std::size_t FieldCount = 2 + StatCount;
constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Fields past the header's are named by their number, counted from 1.
std::string FieldName(std::size_t field)
{
    if (field >= FieldCount)
        return "field " + std::to_string(field + 1);
    return field == 0 ? "team" : field == 1 ? "member" : std::string(StatKeys[field - 2]);
}

// One value as it stood in the file, with the line it stood on.
struct TField {
    std::string Text;
    int Line = 0;
    bool IsText = true; // false: a JSON value that is neither number nor string
};

struct TRow {
    int Line = 0;
    std::array<std::optional<TField>, FieldCount> Fields;
};

class TErrorList {
public:
    explicit TErrorList(const std::string& fileName) : FileName(fileName) {}

    void Add(int line, const std::string& field, const std::string& what)
    {
        Messages.push_back(FileName + ":" + std::to_string(line) + ": " + (field.empty() ? "" : field + ": ") + what);
    }
    [[noreturn]] void Throw() { throw TSheetErrors(Messages); }
    void ThrowIfAny()
    {
        if (!Messages.empty())
            Throw();
    }

private:
    const std::string& FileName;
    std::vector<std::string> Messages;
};

std::optional<int> Number(const TField& field, const std::string& name, int low, int high, TErrorList& errors)
{
    if (!field.IsText) {
        errors.Add(field.Line, name, "expected a number, found " + field.Text);
        return std::nullopt;
    }
    std::int32_t value;
    try {
        value = StrToInt(field.Text);
    } catch (const TEditorError& error) {
        errors.Add(field.Line, name, error.what());
        return std::nullopt;
    }
    if (value < low || value > high) {
        errors.Add(field.Line, name, std::to_string(value) + " is not within " + std::to_string(low) + ".." + std::to_string(high));
        return std::nullopt;
    }
    return value;
}

// Shared by both formats: every row known, once, with good values.
TStatSheet CheckRows(const std::vector<TRow>& rows, int endLine, TErrorList& errors)
{
    TStatSheet sheet {};
    std::array<std::array<int, MemberCount>, TeamCount> seenOn {};
    for (const TRow& row : rows) {
        for (std::size_t f = 0; f < FieldCount; ++f)
            if (!row.Fields[f])
                errors.Add(row.Line, FieldName(f), "missing");

        int team = -1;
        if (const auto& field = row.Fields[0]) {
            team = field->IsText ? FindTeam(field->Text) : -1;
            if (team < 0)
                errors.Add(field->Line, "team", "unknown team '" + field->Text + "'");
        }
        std::optional<int> member;
        if (row.Fields[1])
            member = Number(*row.Fields[1], "member", 1, MemberCount, errors);
        std::array<std::optional<int>, StatCount> values;
        for (std::size_t s = 0; s < StatCount; ++s)
            if (const auto& field = row.Fields[2 + s])
                values[s] = Number(*field, FieldName(2 + s), 0, MaxStatValue, errors);
        if (team < 0 || !member)
            continue;

        int& seen = seenOn[static_cast<std::size_t>(team)][static_cast<std::size_t>(*member - 1)];
        if (seen != 0) {
            errors.Add(row.Line, "member", std::string(TeamNames[static_cast<std::size_t>(team)]) + " member "
                    + std::to_string(*member) + " again (first on line " + std::to_string(seen) + ")");
            continue;
        }
        seen = row.Line;
        for (std::size_t s = 0; s < StatCount; ++s)
            if (values[s])
                sheet[static_cast<std::size_t>(team)][StatByte(*member, static_cast<int>(s))] = static_cast<std::uint8_t>(*values[s]);
    }
    for (int t = 0; t < TeamCount; ++t)
        for (int m = 1; m <= MemberCount; ++m)
            if (seenOn[static_cast<std::size_t>(t)][static_cast<std::size_t>(m - 1)] == 0)
                errors.Add(endLine, "member", "no row for " + std::string(TeamNames[static_cast<std::size_t>(t)]) + " member " + std::to_string(m));
    errors.ThrowIfAny();
    return sheet;
}

// RFC 4180: fields split by commas, records by CRLF (a bare LF is taken as
// well), a field in double quotes may hold commas, line breaks and doubled
// quotes. A malformed record stops the reading there.
std::vector<TRow> ParseCsvRows(std::string_view text, int& endLine, TErrorList& errors)
{
    if (text.starts_with(Utf8Bom))
        text.remove_prefix(Utf8Bom.size());
    std::vector<std::pair<int, std::vector<std::string>>> records;
    std::size_t i = 0;
    int line = 1;
    const auto atLineEnd = [&](std::size_t at) { return at < text.size() && (text[at] == '\n' || text[at] == '\r'); };
    const auto skipLineEnd = [&]() {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++i;
        ++line;
    };
    while (i < text.size()) {
        const int recordLine = line;
        std::vector<std::string> fields;
        for (;;) {
            std::string field;
            if (i < text.size() && text[i] == '"') {
                const int quoteLine = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        errors.Add(quoteLine, FieldName(fields.size()), "the quoted field is not closed");
                        errors.Throw();
                    }
                    if (text[i] == '"') {
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n')
                        ++line;
                    field += text[i++];
                }
                if (i < text.size() && text[i] != ',' && !atLineEnd(i)) {
                    errors.Add(line, FieldName(fields.size()), "text after the closing quote");
                    errors.Throw();
                }
            } else {
                while (i < text.size() && text[i] != ',' && !atLineEnd(i)) {
                    if (text[i] == '"') {
                        errors.Add(line, FieldName(fields.size()), "a quote inside a field that does not start with one");
                        errors.Throw();
                    }
                    field += text[i++];
                }
            }
            fields.push_back(std::move(field));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < text.size())
            skipLineEnd();
        records.emplace_back(recordLine, std::move(fields));
    }
    endLine = line;
    // Blank lines at the very end are not records.
    while (!records.empty() && records.back().second.size() == 1 && records.back().second[0].empty())
        records.pop_back();

    if (records.empty()) {
        errors.Add(1, "header", "missing; the first line should be " + std::string(CsvHeader));
        errors.Throw();
    }
    std::string header;
    for (const auto& name : records.front().second)
        header += (header.empty() ? "" : ",") + name;
    if (header != CsvHeader) {
        errors.Add(records.front().first, "header", "'" + header + "' should be " + std::string(CsvHeader));
        errors.Throw();
    }
    std::vector<TRow> rows;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const auto& [recordLine, fields] = records[r];
        if (fields.size() != FieldCount) {
            errors.Add(recordLine, "", std::to_string(fields.size()) + " fields where the header has " + std::to_string(FieldCount));
            continue;
        }
        TRow row;
        row.Line = recordLine;
        for (std::size_t f = 0; f < FieldCount; ++f)
            row.Fields[f] = TField {fields[f], recordLine};
        rows.push_back(std::move(row));
    }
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

    TLineCountingIterator(const char* at, int* line) : At(at), Line(line) {}
    reference operator*() const { return *At; }
    TLineCountingIterator& operator++()
    {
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

std::string JsonText(const nlohmann::json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::vector<TRow> ParseJsonRows(std::string_view text, int& endLine, TErrorList& errors)
{
    using nlohmann::json;
    int line = 1;
    int level = 0;
    std::vector<int> elementLines;
    std::vector<std::map<std::string, int>> keyLines;
    const json::parser_callback_t noteLines = [&](int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            if (level == 1) {
                elementLines.push_back(line);
                keyLines.emplace_back();
            }
            ++level;
            break;
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            if (--level == 0)
                endLine = line;
            break;
        case json::parse_event_t::key:
            if (level == 2)
                keyLines.back()[parsed.get<std::string>()] = line;
            break;
        case json::parse_event_t::value:
            if (level == 1) {
                elementLines.push_back(line);
                keyLines.emplace_back();
            }
            break;
        }
        return true;
    };

    json document;
    try {
        document = json::parse(TLineCountingIterator(text.data(), &line),
            TLineCountingIterator(text.data() + text.size(), &line), noteLines);
    } catch (const json::exception& error) {
        // The library's text carries its own place; ours comes from the byte
        // it stopped at, or, for a number too large, from how far it read.
        std::string reason = error.what();
        if (const auto close = reason.find("] "); reason.starts_with('[') && close != std::string::npos)
            reason.erase(0, close + 2);
        if (const auto column = reason.find("column "); column != std::string::npos)
            if (const auto colon = reason.find(": ", column); colon != std::string::npos)
                reason.erase(0, colon + 2);
        int errorLine = line;
        if (const auto* parseError = dynamic_cast<const json::parse_error*>(&error)) {
            const std::size_t upTo = std::min<std::size_t>(parseError->byte == 0 ? 0 : parseError->byte - 1, text.size());
            errorLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n'));
        }
        errors.Add(errorLine, "", "malformed JSON: " + reason);
        errors.Throw();
    }
    if (!document.is_array()) {
        errors.Add(1, "", "expected a list of rows, [{\"team\": ..., \"member\": ..., \"hp\": ...}, ...]");
        errors.Throw();
    }
    std::vector<TRow> rows;
    for (std::size_t r = 0; r < document.size(); ++r) {
        const json& element = document[r];
        const int rowLine = r < elementLines.size() ? elementLines[r] : 1;
        if (!element.is_object()) {
            errors.Add(rowLine, "", "expected a row {\"team\": ..., \"member\": ..., ...}, found " + element.dump());
            continue;
        }
        TRow row;
        row.Line = rowLine;
        for (const auto& [key, value] : element.items()) {
            const int keyLine = r < keyLines.size() && keyLines[r].contains(key) ? keyLines[r].at(key) : rowLine;
            std::size_t f = 0;
            while (f < FieldCount && FieldName(f) != key)
                ++f;
            if (f == FieldCount) {
                errors.Add(keyLine, key, "unknown field; a row has team, member, hp, power, speed and defence");
                continue;
            }
            const bool isText = f == 0 ? value.is_string() : value.is_string() || value.is_number();
            row.Fields[f] = TField {JsonText(value), keyLine, isText};
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Padded(std::string_view text, std::size_t width, bool right)
{
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + std::string(text) : std::string(text) + fill;
}

} // namespace

std::string FormatSheet(const TStatSheet& sheet, const std::vector<int>& teams, TSheetFormat format)
{
    std::ostringstream out;
    if (format == TSheetFormat::Table) {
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
                    out << "  " << Padded(std::to_string(sheet[static_cast<std::size_t>(t)][StatByte(m, s)]), columnWidth(s), true);
                out << '\n';
            }
    } else if (format == TSheetFormat::Csv) {
        out << CsvHeader << "\r\n";
        for (const int t : teams)
            for (int m = 1; m <= MemberCount; ++m) {
                out << TeamNames[static_cast<std::size_t>(t)] << ',' << m;
                for (int s = 0; s < StatCount; ++s)
                    out << ',' << int {sheet[static_cast<std::size_t>(t)][StatByte(m, s)]};
                out << "\r\n";
            }
    } else {
        out << "[\n";
        bool first = true;
        for (const int t : teams)
            for (int m = 1; m <= MemberCount; ++m) {
                nlohmann::ordered_json row;
                row["team"] = TeamNames[static_cast<std::size_t>(t)];
                row["member"] = m;
                for (int s = 0; s < StatCount; ++s)
                    row[std::string(StatKeys[static_cast<std::size_t>(s)])] = sheet[static_cast<std::size_t>(t)][StatByte(m, s)];
                out << (first ? "" : ",\n") << "  " << row.dump();
                first = false;
            }
        out << "\n]\n";
    }
    return out.str();
}

TStatSheet ParseSheet(std::string_view text, TSheetFormat format, const std::string& fileName)
{
    TErrorList errors(fileName);
    int endLine = 1;
    const auto rows = format == TSheetFormat::Json ? ParseJsonRows(text, endLine, errors) : ParseCsvRows(text, endLine, errors);
    return CheckRows(rows, endLine, errors);
}
