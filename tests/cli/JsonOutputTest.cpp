/*
 * Holds the JSON the commands print against docs/json-output.md, in both directions. ReadSchema
 * turns the tables of the document into a Schema; each printed line is parsed and checked against
 * it, and its field names are gathered in one Seen shared by all runs. Once every run is done, the
 * gathered names have to equal the documented ones, so the order matters: run first, compare last.
 * Further tests compare the value sets with the identifiers the code uses and check that text
 * which is not UTF-8 still gives valid JSON.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRunner.h"
#include "SampleImageBytes.h"
#include "TempFile.h"
#include "TextLines.h"
#include "cli/Json.h"
#include "cli/UpdateMessages.h"
#include "platform/sys/Utf8Path.h"
#include "update/SampleImage.h"

namespace cli {
namespace {

struct Field {
    std::string type; // integer, string, boolean or a value set's name
    // Set when the third cell of the row is exactly "always". Other fields may be missing from a
    // line, yet some run still has to print them.
    bool always = false;
};
using Fields = std::map<std::string, Field>;

// docs/json-output.md as its tables tell it.
struct Schema {
    std::map<std::string, std::map<std::string, Fields>> events; // command, then event
    std::map<std::string, std::set<std::string>> valueSets;
};

// "| `a` | b |" as {"`a`", "b"}.
std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    // Dropping the leading bar avoids an empty first cell, and std::getline yields nothing after
    // the closing bar because the input ends there. So "| `a` | b |" gives two cells. The row must
    // not be empty; the caller passes lines that start with a bar.
    std::istringstream in(row.substr(1));
    std::string cell;
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        // A blank cell has no first character to cut from, and substr would throw on npos, so it
        // becomes an empty string.
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

// "integer", or a link to a value set: "[step](#value-set-step)".
std::string TypeOf(const std::string& cell)
{
    // In "[step](#value-set-step)" the closing bracket is at index 5, so 4 characters are taken
    // from index 1: "step".
    if (cell.starts_with("["))
        return cell.substr(1, cell.find(']') - 1);
    return cell;
}

// Reads the document line by line and remembers which section it is in. At most one of the two
// pointers is set at a time, and it tells where the next table row belongs; with neither set, rows
// are passed over.
Schema ReadSchema()
{
    std::ifstream doc(platform::sys::PathFromUtf8(KORVAN_SOURCE_DIR "/docs/json-output.md"));
    EXPECT_TRUE(doc) << "docs/json-output.md";
    const std::regex eventHeading(R"(### `([a-z]+)`: `([a-z-]+)`)");
    const std::regex setHeading(R"(### Value set `([a-z-]+)`)");
    // regex_match has to match the whole line, and the first cell must be a name in backticks, so
    // column titles and the dashes below them are skipped.
    const std::regex row(R"(\| `([A-Za-z0-9-]+)` \|.*)");
    Schema schema;
    // Pointers into the maps stay valid while more entries are added, because std::map does not
    // move its elements.
    Fields* fields = nullptr;
    std::set<std::string>* valueSet = nullptr;
    std::string line;
    while (std::getline(doc, line)) {
        std::smatch match;
        if (std::regex_match(line, match, eventHeading)) {
            // operator[] creates the entry at the heading, so an event counts as documented even
            // if no field row follows.
            fields = &schema.events[match[1]][match[2]];
            valueSet = nullptr;
        } else if (std::regex_match(line, match, setHeading)) {
            valueSet = &schema.valueSets[match[1]];
            fields = nullptr;
        } else if (line.starts_with("#")) {
            // Any other heading ends the section; without this, rows of a later unrelated table
            // would be added to the last event or value set.
            fields = nullptr;
            valueSet = nullptr;
        } else if (std::regex_match(line, match, row)) {
            const std::vector<std::string> cells = Cells(line);
            // A field row needs exactly four cells, with the type second and the condition third.
            // In an event's section a row with another count is dropped, since valueSet is null
            // there.
            if (fields && cells.size() == 4)
                (*fields)[match[1]] = {TypeOf(cells[1]), cells[2] == "always"};
            else if (valueSet)
                valueSet->insert(match[1]);
        }
    }
    return schema;
}

// What the commands printed, as far as the schema names it.
struct Seen {
    // Filled over many runs, because different fields appear depending on how a command ends.
    std::map<std::string, std::map<std::string, std::set<std::string>>> fields; // command, event, field
};

void ExpectValueOfType(const Schema& schema, const std::string& type, const nlohmann::json& value)
{
    // An integer here means one that is not negative: the parser stores -1 as a signed number,
    // which fails this check.
    if (type == "integer")
        EXPECT_TRUE(value.is_number_unsigned()) << value;
    else if (type == "string")
        EXPECT_TRUE(value.is_string()) << value;
    else if (type == "boolean")
        EXPECT_TRUE(value.is_boolean()) << value;
    else {
        // Whatever is not one of the three plain types must be a known value set, so a misspelt
        // type in the document fails instead of passing unchecked.
        const auto valueSet = schema.valueSets.find(type);
        ASSERT_NE(valueSet, schema.valueSets.end()) << "no value set " << type;
        ASSERT_TRUE(value.is_string()) << value;
        EXPECT_EQ(valueSet->second.count(value.get<std::string>()), 1u) << value << " is not in " << type;
    }
}

// Checks one line and records its fields. A failing ASSERT leaves only this function, so the
// caller still goes on to the next line.
void ExpectDocumented(const Schema& schema, const std::string& command, const std::string& line, Seen& seen)
{
    SCOPED_TRACE(line);
    // With false as the last argument a syntax error yields a discarded value instead of an
    // exception, and the next check fails on it because it is not an object.
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(object.is_object());
    // A missing schema number reads as the default 0 and so fails too.
    ASSERT_EQ(object.value("schema", 0), 1);
    ASSERT_TRUE(object.contains("event") && object["event"].is_string());
    const auto events = schema.events.find(command);
    ASSERT_NE(events, schema.events.end()) << "no events documented for " << command;
    const std::string event = object["event"];
    const auto fields = events->second.find(event);
    ASSERT_NE(fields, events->second.end()) << command << " event " << event << " is not documented";
    for (const auto& [name, field] : fields->second)
        EXPECT_TRUE(!field.always || object.contains(name)) << name << " is missing";
    for (const auto& [name, value] : object.items()) {
        const auto field = fields->second.find(name);
        if (field == fields->second.end()) {
            ADD_FAILURE() << name << " is not documented";
            // There is no documented type to check against, and using the end iterator below would
            // be undefined.
            continue;
        }
        ExpectValueOfType(schema, field->second.type, value);
        seen.fields[command][event].insert(name);
    }
}

void ExpectEveryLineDocumented(const Schema& schema, const std::string& command, const CommandRun& run, Seen& seen)
{
    // Without this, a command that prints nothing would pass, since the loop would have no line to
    // check.
    EXPECT_FALSE(run.out.empty());
    for (const std::string& line : LinesOf(run.out))
        ExpectDocumented(schema, command, line, seen);
}

TEST(JsonOutput, EveryLineOfEveryCommandIsAsDocumentedAndEveryDocumentedFieldIsPrinted)
{
    const Schema schema = ReadSchema();
    TempFile image(Sample());
    TempFile other(Sample(100, 0x1C42));
    const std::string file = image.Path().string();
    Seen seen;

    // The runs differ in fault, file and number of gamepads so that together they reach every
    // documented field. Their exit statuses are not checked, because several are meant to fail.
    const std::vector<std::vector<std::string>> updates = {
        {"update", file, "--simulate", "--wait=1", "--json"},
        {"update", file, "--simulate=refuse-only=layout@1", "--json"},
        {"update", file, "--simulate=refuse=save-head@1", "--json"},
        // A first fault with its reply type: the erase refused, then its block found unerased.
        {"update", file, "--simulate=refuse-only=erase@3", "--json"},
        {"update", file, "--simulate=drop=erase@3", "--json"},
        {"update", file, "--simulate=bitflip=0x1800", "--json"},
        {"update", file, "--simulate", "--dry-run", "--json"},
        {"update", other.Path().string(), "--simulate", "--json"},
        {"update", file + ".missing", "--simulate", "--json"},
        {"update", file, "--simulate=count=3,mute=write@3@2,access=denied@3", "--all", "--json"},
    };
    for (const auto& arguments : updates)
        ExpectEveryLineDocumented(schema, "update", RunKorvanFlash(arguments), seen);
    ExpectEveryLineDocumented(schema, "list", RunKorvanFlash({"list", "--simulate", "--json"}), seen);
    ExpectEveryLineDocumented(schema, "list", RunKorvanFlash({"list", "--simulate=access=denied", "--json"}), seen);
    ExpectEveryLineDocumented(schema, "info", RunKorvanFlash({"info", file, "--json"}), seen);
    ExpectEveryLineDocumented(schema, "info", RunKorvanFlash({"info", other.Path().string(), "--json"}), seen);

    // The documentation promises nothing that is never printed.
    for (const auto& [command, events] : schema.events)
        for (const auto& [event, fields] : events) {
            SCOPED_TRACE(command + " " + event);
            std::set<std::string> documented;
            for (const auto& [name, field] : fields)
                documented.insert(name);
            // For an event that was not printed, operator[] gives an empty set, so the failure
            // shows all of its documented fields as missing.
            EXPECT_EQ(seen.fields[command][event], documented);
        }
}

// Every value of the enumeration the function names, found by walking its
// underlying values: the functions name an unknown value "unknown".
template <typename Enumeration, typename Identifier>
std::set<std::string> IdentifiersOf(Identifier identifier)
{
    std::set<std::string> identifiers;
    // Only values from 0 to 63 are tried, so an enumerator outside that range would go unnoticed.
    for (int value = 0; value < 64; ++value) {
        const std::string_view id = identifier(static_cast<Enumeration>(value));
        if (id != "unknown")
            identifiers.insert(std::string(id));
    }
    return identifiers;
}

TEST(JsonOutput, ValueSetsListExactlyTheIdentifiersThePrinterUses)
{
    const Schema schema = ReadSchema();
    // The sets have to be equal, so a name missing from the document fails just as one that the
    // code no longer uses. at() throws if the document lacks the whole set.
    EXPECT_EQ(schema.valueSets.at("step"),
              IdentifiersOf<update::UpdateStep>([](update::UpdateStep step) { return IdOf(step); }));
    // NameOf is overloaded for problems and outcomes, so it cannot be passed by name to a deduced
    // parameter; the lambda picks the overload.
    EXPECT_EQ(schema.valueSets.at("problem"),
              IdentifiersOf<update::UpdateProblem>([](update::UpdateProblem problem) { return NameOf(problem); }));
    EXPECT_EQ(schema.valueSets.at("outcome"),
              IdentifiersOf<update::UpdateOutcome>([](update::UpdateOutcome outcome) { return NameOf(outcome); }));
    // These are listed by hand instead of being walked from an enumeration, so a new state has to
    // be added here as well as in the document.
    EXPECT_EQ(schema.valueSets.at("gamepad-state"),
              (std::set<std::string>{"ready", "no-permission", "busy", "not-answering"}));
}

TEST(JsonOutput, TextThatIsNotUtf8BecomesReplacementCharactersAndTheRestIsKept)
{
    JsonObject object = JsonEvent("image");
    // The bytes ff and fe cannot occur in UTF-8 and become one replacement character each. c3 a9
    // is a valid character and is kept. e2 82 is the start of a sequence of three bytes, and the
    // cut-off pair becomes a single replacement. The quotes and the backslash have to survive
    // escaping and parsing.
    object["file"] = std::string("fw-\xff\xfe-\xc3\xa9-\xe2\x82.\"dat\"\\");
    const std::string line = JsonLine(object);
    const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << line;
    EXPECT_EQ(parsed["file"], "fw-\xef\xbf\xbd\xef\xbf\xbd-\xc3\xa9-\xef\xbf\xbd.\"dat\"\\");
    // Checked on the text because the parsed object sorts its keys and would not show the order in
    // which they were printed.
    EXPECT_TRUE(line.starts_with(R"({"schema":1,"event":"image","file":)")) << line;
}

#ifndef _WIN32
TEST(JsonOutput, InfoOnAFileWhoseNameIsNotUtf8PrintsValidJson)
{
    TempFile image(Sample(100));
    const std::filesystem::path odd = image.Path().string() + "-\xff.dat";
    std::filesystem::copy_file(image.Path(), odd);
    const CommandRun run = RunKorvanFlash({"info", odd.string(), "--json"});
    // Removed before the checks, since a failing ASSERT leaves the test at once and would leave
    // the copy behind.
    std::filesystem::remove(odd);
    EXPECT_EQ(run.status, ExitStatus::Success) << run.err;
    const nlohmann::json parsed = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << run.out;
    EXPECT_EQ(parsed["file"], image.Path().string() + "-\xef\xbf\xbd.dat");
}
#endif

} // namespace
} // namespace cli
