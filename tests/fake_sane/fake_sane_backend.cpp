// A SANE backend for tests of the WIA layer: one sheet-fed device whose failures come on
// demand, with no reader thread. SANE's dll backend loads it as "tessivofake" from a
// folder on LD_LIBRARY_PATH (libsane-tessivofake.so.1).
//
// TESSIVO_FAKE_SANE_SCRIPT names a script read at sane_init, one instruction a line:
//   pages N                    documents in the feeder (3 without the line)
//   fail start N STATUS        sane_start of page N (from 1) returns STATUS
//   fail read N STATUS         sane_read returns STATUS halfway through page N
//   device NAME|VENDOR|MODEL|TYPE  one more device listed after the scanner; it never opens
//   hold PATH                  the device listing waits until a byte can be read from PATH
//                              (a FIFO the test writes to when the listing may go on), then
//                              removes PATH, so that later listings go on at once
// STATUS is a SANE status name ("SANE_STATUS_JAMMED"). The device "tessivofake:scanner"
// offers source "Flatbed", "ADF Front" or "ADF Duplex", mode "Gray" or "Color" and
// resolution 100, 150, 200, 300 or 600 dpi; a page is half an inch by a quarter inch.
// Every option set, start and cancel is logged, one line each, to TESSIVO_FAKE_SANE_LOG.

#include <fcntl.h>
#include <sane/sane.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The closing nullptr is required: both SANE's string list constraint and listed() stop at it.
const SANE_String_Const kSources[] = {"Flatbed", "ADF Front", "ADF Duplex", nullptr};
const SANE_String_Const kModes[] = {"Gray", "Color", nullptr};
// A SANE word list starts with its own length, so the 5 is a count and not a resolution. Change it
// along with the values.
const SANE_Word kResolutions[] = {5, 100, 150, 200, 300, 600};
// The name carries no backend prefix; SANE's dll backend adds "tessivofake:" when listing and
// removes it before opening.
const SANE_Device kDevice = {"scanner", "Tessivo", "Fake Feeder", "sheetfed scanner"};

// Option numbers as the frontend sees them, and indices into descriptors. SANE reserves option 0
// for the number of options, so optCount has to stay first and optEnd last.
enum Option { optCount, optSource, optMode, optResolution, optEnd };

// One "fail" line of the script. Page 0 matches nothing, as pages count from 1.
struct Failure {
    bool atStart = false;
    int page = 0;
    SANE_Status status = SANE_STATUS_GOOD;
};

// Holds both the script and the state of the one device. Its pointer lists refer to its own
// members, so a copy of a filled Session would still point into the original.
struct Session {
    int pages = 3;
    std::vector<Failure> failures;
    // Empty when the listing doesn't wait.
    std::string holdPath;
    bool open = false;
    std::string source = "Flatbed";
    std::string mode = "Gray";
    SANE_Word resolution = 100;
    int started = 0;  // sane_start calls of this session
    bool scanning = false;
    // The whole page is built by sane_start; reads then copy from it, and sent counts the bytes
    // already handed out.
    std::vector<SANE_Byte> page;
    std::size_t sent = 0;
    // The status that stops the current page halfway, or SANE_STATUS_GOOD to let it finish.
    SANE_Status midPage = SANE_STATUS_GOOD;
    // The texts of the extra devices; the listing points into them.
    std::vector<std::vector<std::string>> extraDevices;
    std::vector<SANE_Device> listedDevices;
    std::vector<const SANE_Device*> deviceList;
};

// The handle given out by open is the address of this object. The other entry points ignore their
// handle and use it directly.
Session session;
// Static, because frontends keep the pointers they get from the option descriptor call.
SANE_Option_Descriptor descriptors[optEnd];

// Opens and closes the file for each line, so a test can read an entry as soon as the call has
// logged it. Without a path, or if the file can't be opened, the line is dropped.
void logLine(const std::string& text)
{
    const char* path = std::getenv("TESSIVO_FAKE_SANE_LOG");
    if (path == nullptr || *path == '\0') return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", text.c_str());
        std::fclose(file);
    }
}

SANE_Status statusNamed(const std::string& name)
{
    // The order must follow the numeric values of SANE_Status, as the index is cast to the status:
    // "SANE_STATUS_JAMMED" is at 6.
    static const char* const names[] = {
        "SANE_STATUS_GOOD",        "SANE_STATUS_UNSUPPORTED", "SANE_STATUS_CANCELLED",
        "SANE_STATUS_DEVICE_BUSY", "SANE_STATUS_INVAL",       "SANE_STATUS_EOF",
        "SANE_STATUS_JAMMED",      "SANE_STATUS_NO_DOCS",     "SANE_STATUS_COVER_OPEN",
        "SANE_STATUS_IO_ERROR",    "SANE_STATUS_NO_MEM",      "SANE_STATUS_ACCESS_DENIED"};
    for (int i = 0; i < 12; ++i) {
        if (name == names[i]) return static_cast<SANE_Status>(i);
    }
    // An unknown name still gives an error status, so a misspelt instruction fails the page
    // instead of passing unnoticed.
    return SANE_STATUS_INVAL;
}

// Starts from a new Session, which also drops the open flag, the chosen options and the page count
// of an earlier init. Unknown verbs are skipped.
void readScript()
{
    session = Session{};
    const char* path = std::getenv("TESSIVO_FAKE_SANE_SCRIPT");
    // With no path the stream fails to open, the loop never runs and the defaults hold.
    std::ifstream in(path != nullptr ? path : "");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "pages") {
            words >> session.pages;
        } else if (verb == "fail") {
            Failure failure;
            std::string when, status;
            words >> when >> failure.page >> status;
            failure.atStart = when == "start";
            failure.status = statusNamed(status);
            session.failures.push_back(failure);
        } else if (verb == "hold") {
            words >> session.holdPath;
        } else if (verb == "device") {
            std::string rest;
            // Takes the rest of the line whole, since names and models may contain spaces.
            std::getline(words >> std::ws, rest);
            std::vector<std::string> fields;
            std::istringstream parts(rest);
            for (std::string field; std::getline(parts, field, '|');) fields.push_back(field);
            // Pads missing fields with empty strings, so that the four indices used below exist,
            // and drops extra ones.
            fields.resize(4);
            session.extraDevices.push_back(fields);
        }
    }
    // The pointers are taken only now that extraDevices is complete: growing that vector could
    // move its strings and leave c_str() results dangling. For the same reason deviceList is
    // filled after listedDevices.
    session.listedDevices.push_back(kDevice);
    for (const std::vector<std::string>& fields : session.extraDevices)
        session.listedDevices.push_back(
            {fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), fields[3].c_str()});
    for (const SANE_Device& device : session.listedDevices) session.deviceList.push_back(&device);
    // SANE device lists end with a null pointer.
    session.deviceList.push_back(nullptr);
}

// The first matching instruction wins; SANE_STATUS_GOOD means that none applies.
SANE_Status failureFor(int page, bool atStart)
{
    for (const Failure& failure : session.failures) {
        if (failure.page == page && failure.atStart == atStart) return failure.status;
    }
    return SANE_STATUS_GOOD;
}

// Fills what all options share. The constraint's list itself is left null, so callers with a list
// have to set it afterwards.
SANE_Option_Descriptor option(const char* name, SANE_Value_Type type, SANE_Unit unit, SANE_Int size,
                              SANE_Int cap, SANE_Constraint_Type constraint)
{
    SANE_Option_Descriptor descriptor{};
    descriptor.name = name;
    descriptor.title = name;
    descriptor.desc = "";
    descriptor.type = type;
    descriptor.unit = unit;
    descriptor.size = size;
    descriptor.cap = cap;
    descriptor.constraint_type = constraint;
    return descriptor;
}

void describeOptions()
{
    constexpr SANE_Int settable = SANE_CAP_SOFT_SELECT | SANE_CAP_SOFT_DETECT;
    // Readable but not settable, as it only reports the number of options.
    descriptors[optCount] = option("", SANE_TYPE_INT, SANE_UNIT_NONE, sizeof(SANE_Word),
                                   SANE_CAP_SOFT_DETECT, SANE_CONSTRAINT_NONE);
    descriptors[optSource] = option("source", SANE_TYPE_STRING, SANE_UNIT_NONE, 32, settable,
                                    SANE_CONSTRAINT_STRING_LIST);
    descriptors[optSource].constraint.string_list = kSources;
    descriptors[optMode] =
        option("mode", SANE_TYPE_STRING, SANE_UNIT_NONE, 32, settable, SANE_CONSTRAINT_STRING_LIST);
    descriptors[optMode].constraint.string_list = kModes;
    descriptors[optResolution] = option("resolution", SANE_TYPE_INT, SANE_UNIT_DPI,
                                        sizeof(SANE_Word), settable, SANE_CONSTRAINT_WORD_LIST);
    descriptors[optResolution].constraint.word_list = kResolutions;
}

bool isFeeder()
{
    return session.source != "Flatbed";
}

// Derived from the current options on each call. In colour at 300 dpi a page has 150 pixels by 75
// lines, 450 bytes a line. Odd divisions round down: 150 dpi gives 37 lines.
SANE_Parameters parameters()
{
    SANE_Parameters p{};
    const bool colour = session.mode == "Color";
    p.format = colour ? SANE_FRAME_RGB : SANE_FRAME_GRAY;
    // One frame carries the whole page, with colour samples interleaved.
    p.last_frame = SANE_TRUE;
    p.depth = 8;
    p.pixels_per_line = session.resolution / 2;
    p.lines = session.resolution / 4;
    p.bytes_per_line = p.pixels_per_line * (colour ? 3 : 1);
    return p;
}

bool listed(const SANE_String_Const* list, const char* value)
{
    for (; *list != nullptr; ++list) {
        if (std::strcmp(*list, value) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" {

// SANE's dll backend finds the entry points by these prefixed names, so they must stay exported
// even if the build hides symbols by default.
__attribute__((visibility("default"))) SANE_Status sane_tessivofake_init(SANE_Int* version,
                                                                         SANE_Auth_Callback)
{
    if (version != nullptr) *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, 0, 0);
    readScript();
    describeOptions();
    return SANE_STATUS_GOOD;
}

// The session stays as it is until the next init replaces it.
__attribute__((visibility("default"))) void sane_tessivofake_exit()
{
}

__attribute__((visibility("default"))) SANE_Status sane_tessivofake_get_devices(
    const SANE_Device*** list, SANE_Bool)
{
    if (!session.holdPath.empty()) {
        // Opening a FIFO for reading blocks until a writer opens it, and the read then waits for a
        // byte or for the writer to close. holdPath stays set, but once the path is gone the open
        // fails and the listing isn't held.
        const int fifo = ::open(session.holdPath.c_str(), O_RDONLY);
        char byte = 0;
        if (fifo >= 0) {
            static_cast<void>(::read(fifo, &byte, 1));
            ::close(fifo);
            ::unlink(session.holdPath.c_str());
        }
    }
    *list = session.deviceList.data();
    return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_tessivofake_open(SANE_String_Const name,
                                                                         SANE_Handle* handle)
{
    // SANE lets an empty name stand for the first available device. The extra devices of the
    // script end here with SANE_STATUS_INVAL.
    if (std::strcmp(name, "scanner") != 0 && *name != '\0') return SANE_STATUS_INVAL;
    if (session.open) return SANE_STATUS_DEVICE_BUSY;
    session.open = true;
    // Page numbers start from 1 again with each open, whereas source, mode and resolution carry
    // over from the previous one.
    session.started = 0;
    *handle = &session;
    return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) void sane_tessivofake_close(SANE_Handle)
{
    logLine("close");
    session.open = false;
    session.scanning = false;
}

__attribute__((visibility("default"))) const SANE_Option_Descriptor*
sane_tessivofake_get_option_descriptor(SANE_Handle, SANE_Int option)
{
    // Null outside the range tells a frontend that walks the options where they end.
    return option >= 0 && option < optEnd ? &descriptors[option] : nullptr;
}

__attribute__((visibility("default"))) SANE_Status sane_tessivofake_control_option(
    SANE_Handle, SANE_Int option, SANE_Action action, void* value, SANE_Int* info)
{
    if (info != nullptr) *info = 0;
    if (action == SANE_ACTION_GET_VALUE) {
        switch (option) {
            case optCount:
                *static_cast<SANE_Word*>(value) = optEnd;
                return SANE_STATUS_GOOD;
            case optSource:
                // The caller's buffer must have the 32 bytes its descriptor gives as size; the
                // longest value, "ADF Duplex", takes 11 with its terminator.
                std::strcpy(static_cast<char*>(value), session.source.c_str());
                return SANE_STATUS_GOOD;
            case optMode:
                std::strcpy(static_cast<char*>(value), session.mode.c_str());
                return SANE_STATUS_GOOD;
            case optResolution:
                *static_cast<SANE_Word*>(value) = session.resolution;
                return SANE_STATUS_GOOD;
        }
        return SANE_STATUS_INVAL;
    }
    // Options are locked during a scan, since a change would make parameters() disagree with the
    // page already built.
    if (action != SANE_ACTION_SET_VALUE || session.scanning) return SANE_STATUS_INVAL;
    switch (option) {
        case optSource:
        case optMode: {
            const char* text = static_cast<const char*>(value);
            if (!listed(option == optSource ? kSources : kModes, text)) return SANE_STATUS_INVAL;
            (option == optSource ? session.source : session.mode) = text;
            logLine(std::string(option == optSource ? "source " : "mode ") + text);
            return SANE_STATUS_GOOD;
        }
        case optResolution: {
            const SANE_Word dpi = *static_cast<SANE_Word*>(value);
            // Starts at 1 to pass over the count. A value outside the list is refused, not
            // rounded.
            for (int i = 1; i <= kResolutions[0]; ++i) {
                if (kResolutions[i] == dpi) {
                    session.resolution = dpi;
                    logLine("resolution " + std::to_string(dpi));
                    return SANE_STATUS_GOOD;
                }
            }
            return SANE_STATUS_INVAL;
        }
    }
    return SANE_STATUS_INVAL;
}

__attribute__((visibility("default"))) SANE_Status sane_tessivofake_get_parameters(
    SANE_Handle, SANE_Parameters* result)
{
    if (result != nullptr) *result = parameters();
    return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_tessivofake_start(SANE_Handle)
{
    // Counts attempts, even failed ones. With 3 pages and "fail start 2", the third call delivers
    // page 3 and the fourth finds the feeder empty.
    const int page = ++session.started;
    logLine("start " + std::to_string(page));
    // Checked before the feeder, so a script can also fail a start beyond the last document.
    const SANE_Status failure = failureFor(page, true);
    if (failure != SANE_STATUS_GOOD) return failure;
    // Only the feeder sources run out; the flatbed delivers a page at every start.
    if (isFeeder() && page > session.pages) return SANE_STATUS_NO_DOCS;
    const SANE_Parameters p = parameters();
    session.page.assign(static_cast<std::size_t>(p.bytes_per_line) * p.lines, 0);
    // The page number shifts the pattern: the first byte is 40 on page 1 and 80 on page 2.
    for (std::size_t i = 0; i < session.page.size(); ++i)
        session.page[i] = static_cast<SANE_Byte>(i * 7 + page * 40);
    session.sent = 0;
    session.midPage = failureFor(page, false);
    session.scanning = true;
    return SANE_STATUS_GOOD;
}

__attribute__((visibility("default"))) SANE_Status sane_tessivofake_read(SANE_Handle,
                                                                         SANE_Byte* data,
                                                                         SANE_Int max,
                                                                         SANE_Int* length)
{
    *length = 0;
    if (!session.scanning) return SANE_STATUS_INVAL;
    // A gray page at 100 dpi has 50 * 25 = 1250 bytes, so a scripted failure comes after 625. It
    // ends the scan, and further reads return SANE_STATUS_INVAL.
    if (session.midPage != SANE_STATUS_GOOD && session.sent >= session.page.size() / 2) {
        session.scanning = false;
        return session.midPage;
    }
    // scanning stays set, so repeated reads give the same answer and the options stay locked until
    // cancel or close.
    if (session.sent == session.page.size()) return SANE_STATUS_EOF;
    std::size_t take =
        std::min<std::size_t>(static_cast<std::size_t>(max), session.page.size() - session.sent);
    // Stops exactly at the middle, however large the caller's buffer is; the next read then
    // reports the failure.
    if (session.midPage != SANE_STATUS_GOOD)
        take = std::min(take, session.page.size() / 2 - session.sent);
    std::memcpy(data, session.page.data() + session.sent, take);
    session.sent += take;
    *length = static_cast<SANE_Int>(take);
    return SANE_STATUS_GOOD;
}

// Leaves the page counter alone, so the next start goes on with the following page.
__attribute__((visibility("default"))) void sane_tessivofake_cancel(SANE_Handle)
{
    logLine("cancel");
    session.scanning = false;
}

// Refused for either mode; reads copy from memory and never wait.
__attribute__((visibility("default"))) SANE_Status sane_tessivofake_set_io_mode(SANE_Handle,
                                                                                SANE_Bool)
{
    return SANE_STATUS_UNSUPPORTED;
}

// There is no descriptor to wait on, so a frontend has to call read directly.
__attribute__((visibility("default"))) SANE_Status sane_tessivofake_get_select_fd(SANE_Handle,
                                                                                  SANE_Int*)
{
    return SANE_STATUS_UNSUPPORTED;
}

}  // extern "C"
