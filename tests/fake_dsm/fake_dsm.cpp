// A scriptable TWAIN data source manager with its sources, for tests of the code that
// drives TWAIN. Built twice: as a TWAIN 1.x manager (FAKE_DSM_TWAIN2 0: no callbacks, no
// memory entry points, notices only through MSG_PROCESSEVENT) and as a TWAIN 2.x manager
// (FAKE_DSM_TWAIN2 1: DF_DSM2, DAT_ENTRYPOINT with the global memory layer or, when the
// script says so, memory functions of its own, callbacks).
//
// It keeps the TWAIN states and logs a SEQUENCE line for every call out of order, so a test
// can check that the application closed what it opened, in order. Transfer handles are
// blocks of exactly the scripted size, so a read past a block is a read past a heap
// allocation.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/twain/global_memory.h"
#include "platform/twain/twain_text.h"
#include "platform/twain/twain_types.h"
#include "tests/fake_dsm/fake_dsm_script.h"

using namespace TessivoCore::Twain;
using TessivoTest::FakeManagerSetup;
using TessivoTest::FakePage;
using TessivoTest::FakeSource;

namespace {

constexpr int kTwain = FAKE_DSM_TWAIN2 ? 2 : 1;
constexpr int kEndlessPages = 100000;

// TWAIN states 3 to 7: manager open, source open, enabled, transfer ready, transferring.
enum class State { manager_open = 3, source_open = 4, enabled = 5, ready = 6, transferring = 7 };

struct Manager {
    bool open = false;
    bool app_twain2 = false;
    bool own_memory_given = false;  // the entry point handed out the manager's own memory
    TW_UINT32 app_id = 0;
    FakeManagerSetup setup;
    std::vector<FakeSource> sources;
    std::size_t walk = 0;
    int source = -1;  // index of the open source
    State state = State::manager_open;
    DSMENTRYPROC callback = nullptr;
    int idle_events = 0;
    bool notice_sent = false;
    TW_UINT16 pending_event = MSG_NULL;
    int pages_done = 0;
    std::thread notifier;
    TW_IDENTITY source_identity{};
    TW_IDENTITY app_identity{};
};

Manager manager;

void log_line(const std::string& text)
{
    const char* path = std::getenv("TESSIVO_FAKE_DSM_LOG");
    if (path == nullptr || *path == '\0') return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%d %s\n", kTwain, text.c_str());
        std::fclose(file);
    }
}

// The application's version and protocol as it opened the manager, for the tests of who
// announces what.
void log_application(const TW_IDENTITY& application)
{
    const char* path = std::getenv("TESSIVO_FAKE_DSM_IDENTITY_LOG");
    if (path == nullptr || *path == '\0') return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%d %s %u.%u\n", kTwain,
                     TessivoCore::str32_text(application.Version.Info).c_str(),
                     unsigned{application.ProtocolMajor}, unsigned{application.ProtocolMinor});
        std::fclose(file);
    }
}

TW_UINT16 sequence_error(const std::string& what)
{
    log_line("SEQUENCE " + what);
    return TWRC_FAILURE;
}

// The manager's own memory: a handle points at a record of the block, not at its bytes,
// so nothing but these functions can tell its size.
struct OwnBlock {
    std::uint64_t tag;
    std::size_t bytes;
    std::uint8_t* data;
};
constexpr std::uint64_t kOwnBlockTag = 0x46616b65426c6b31ULL;

OwnBlock* own_block(TW_HANDLE handle)
{
    auto* block = static_cast<OwnBlock*>(handle);
    return block != nullptr && block->tag == kOwnBlockTag ? block : nullptr;
}

TW_HANDLE own_alloc(TW_UINT32 bytes)
{
    if (bytes == 0) return nullptr;
    auto* data = static_cast<std::uint8_t*>(std::calloc(1, bytes));
    return data != nullptr ? new OwnBlock{kOwnBlockTag, bytes, data} : nullptr;
}

void own_free(TW_HANDLE handle)
{
    OwnBlock* block = own_block(handle);
    if (block == nullptr) return;
    std::free(block->data);
    block->tag = 0;
    delete block;
}

TW_MEMREF own_lock(TW_HANDLE handle)
{
    OwnBlock* block = own_block(handle);
    return block != nullptr ? block->data : nullptr;
}

void own_unlock(TW_HANDLE)
{
}

bool own_memory()
{
    return manager.own_memory_given;
}

// The bytes of a container the application allocated through the memory the manager gave.
const std::uint8_t* container_bytes(TW_HANDLE handle, std::size_t& size)
{
    if (own_memory()) {
        const OwnBlock* block = own_block(handle);
        size = block != nullptr ? block->bytes : 0;
        return block != nullptr ? block->data : nullptr;
    }
    size = TessivoCore::global_size(handle);
    return static_cast<const std::uint8_t*>(TessivoCore::global_lock(handle));
}

void join_notifier()
{
    if (manager.notifier.joinable()) manager.notifier.join();
}

// Joins a notifier thread before the library is unloaded.
struct Unload {
    ~Unload() { join_notifier(); }
} unload;

void load_script()
{
    manager.setup = FakeManagerSetup{kTwain};
    manager.sources.clear();
    const char* path = std::getenv("TESSIVO_FAKE_DSM_SCRIPT");
    if (path == nullptr) return;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    TessivoTest::FakeDsmScript script;
    if (!TessivoTest::parse_fake_dsm_script(text.str(), script)) {
        log_line("SEQUENCE unreadable script");
        return;
    }
    for (const FakeManagerSetup& setup : script.managers) {
        if (setup.twain == kTwain) manager.setup = setup;
    }
    for (const FakeSource& source : script.sources) {
        if (source.twain == kTwain) manager.sources.push_back(source);
    }
}

void fill_identity(TW_IDENTITY& identity, std::size_t index)
{
    identity = TW_IDENTITY{};
    identity.Id = static_cast<TW_UINT32>(100 + index);
    identity.ProtocolMajor = 2;
    identity.ProtocolMinor = 4;
    identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
    std::strncpy(identity.Manufacturer, "Fake Devices", sizeof identity.Manufacturer - 1);
    const std::string& name = manager.sources[index].name;
    std::memcpy(identity.ProductName, name.data(),
                std::min(name.size(), sizeof identity.ProductName));
}

FakeSource& open_source()
{
    return manager.sources[static_cast<std::size_t>(manager.source)];
}

TW_UINT16 notice_message(const FakeSource& source)
{
    switch (source.end) {
        case FakeSource::End::transfer:
            return MSG_XFERREADY;
        case FakeSource::End::close_request:
            return MSG_CLOSEDSREQ;
        case FakeSource::End::close_ok:
            return MSG_CLOSEDSOK;
        case FakeSource::End::nothing:
            break;
    }
    return MSG_NULL;
}

// Sends the source's end-of-wait notice the scripted way. A callback the application did
// not register is lost, as with a real manager.
void send_notice()
{
    FakeSource& source = open_source();
    manager.notice_sent = true;
    const TW_UINT16 message = notice_message(source);
    if (message == MSG_NULL) return;
    const bool heard = source.notify == FakeSource::Notify::event || manager.callback != nullptr;
    if (message == MSG_XFERREADY && heard) manager.state = State::ready;
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%04x", message);
    switch (source.notify) {
        case FakeSource::Notify::event:
            log_line(std::string("NOTICE ") + hex + " event");
            manager.pending_event = message;
            break;
        case FakeSource::Notify::callback:
            log_line(std::string("NOTICE ") + hex + " callback");
            if (manager.callback != nullptr)
                manager.callback(&manager.source_identity, &manager.app_identity, DG_CONTROL,
                                 DAT_NULL, message, nullptr);
            break;
        case FakeSource::Notify::thread:
            log_line(std::string("NOTICE ") + hex + " thread");
            join_notifier();
            if (manager.callback != nullptr) {
                const DSMENTRYPROC callback = manager.callback;
                manager.notifier = std::thread([callback, message] {
                    callback(&manager.source_identity, &manager.app_identity, DG_CONTROL, DAT_NULL,
                             message, nullptr);
                });
            }
            break;
    }
}

TW_UINT16 open_manager(TW_IDENTITY* origin, TW_MEMREF data)
{
    if (manager.open) return sequence_error("OPENDSM while open");
    if (data == nullptr || *static_cast<TW_HANDLE*>(data) == nullptr)
        return sequence_error("OPENDSM without a parent window");
    load_script();
    log_line("OPENDSM");
    log_application(*origin);
    if (!manager.setup.opens) return TWRC_FAILURE;
    join_notifier();
    manager.walk = 0;
    manager.source = -1;
    manager.state = State::manager_open;
    manager.callback = nullptr;
    manager.own_memory_given = false;
    manager.open = true;
    manager.app_twain2 = (origin->SupportedGroups & DF_APP2) != 0;
    manager.app_id = 7;
    origin->Id = manager.app_id;
    if (kTwain == 2 && manager.app_twain2) origin->SupportedGroups |= DF_DSM2;
    manager.app_identity = *origin;
    return TWRC_SUCCESS;
}

TW_UINT16 control(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT16 dat, TW_UINT16 msg,
                  TW_MEMREF data)
{
    if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
        log_line("CLOSEDSM");
        if (!manager.open) return sequence_error("CLOSEDSM while closed");
        if (manager.source >= 0) sequence_error("CLOSEDSM with a source open");
        join_notifier();
        manager.open = false;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_ENTRYPOINT && msg == MSG_GET) {
        log_line("ENTRYPOINT");
        if (kTwain != 2 || !manager.app_twain2 || !manager.setup.entry_point) return TWRC_FAILURE;
        auto* entry = static_cast<TW_ENTRYPOINT*>(data);
        if (entry->Size != sizeof(TW_ENTRYPOINT)) return sequence_error("ENTRYPOINT size");
        entry->DSM_Entry = nullptr;
        const bool own = manager.setup.own_memory;
        manager.own_memory_given = own;
        entry->DSM_MemAllocate = own ? own_alloc : TessivoCore::global_alloc;
        entry->DSM_MemFree = own ? own_free : TessivoCore::global_free;
        entry->DSM_MemLock = own ? own_lock : TessivoCore::global_lock;
        entry->DSM_MemUnlock = own ? own_unlock : TessivoCore::global_unlock;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_IDENTITY && (msg == MSG_GETFIRST || msg == MSG_GETNEXT)) {
        if (msg == MSG_GETFIRST) manager.walk = 0;
        if (manager.walk >= manager.sources.size()) return TWRC_ENDOFLIST;
        fill_identity(*static_cast<TW_IDENTITY*>(data), manager.walk++);
        return TWRC_SUCCESS;
    }
    if (dat == DAT_IDENTITY && msg == MSG_OPENDS) {
        auto* identity = static_cast<TW_IDENTITY*>(data);
        const std::size_t index = identity->Id - 100;
        if (identity->Id < 100 || index >= manager.sources.size())
            return sequence_error("OPENDS of an unknown source");
        log_line("OPENDS " + TessivoTest::percent_encode(manager.sources[index].name));
        if (manager.source >= 0) return sequence_error("OPENDS with a source open");
        if (!manager.sources[index].opens) return TWRC_FAILURE;
        manager.source = static_cast<int>(index);
        manager.state = State::source_open;
        manager.idle_events = 0;
        manager.notice_sent = false;
        manager.pending_event = MSG_NULL;
        manager.pages_done = 0;
        fill_identity(manager.source_identity, index);
        *identity = manager.source_identity;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS) {
        log_line("CLOSEDS");
        if (manager.source < 0) return sequence_error("CLOSEDS without a source");
        if (manager.state != State::source_open) return sequence_error("CLOSEDS while enabled");
        join_notifier();
        manager.source = -1;
        manager.state = State::manager_open;
        return TWRC_SUCCESS;
    }

    if (manager.source < 0 || destination == nullptr ||
        destination->Id != manager.source_identity.Id)
        return sequence_error("call for no open source");
    FakeSource& source = open_source();

    if (dat == DAT_CAPABILITY && msg == MSG_SET) {
        if (manager.state != State::source_open) return sequence_error("CAP while enabled");
        const auto* capability = static_cast<TW_CAPABILITY*>(data);
        std::size_t container_size = 0;
        const std::uint8_t* container = container_bytes(capability->hContainer, container_size);
        if (capability->ConType != TWON_ONEVALUE || container_size < sizeof(TW_ONEVALUE))
            return sequence_error("CAP container");
        TW_ONEVALUE value;
        std::memcpy(&value, container, sizeof value);
        char line[64];
        std::snprintf(line, sizeof line, "CAP 0x%04x %u %u", capability->Cap, value.ItemType,
                      value.Item);
        log_line(line);
        for (const std::uint16_t refused : source.refused_caps) {
            if (refused == capability->Cap) return TWRC_FAILURE;
        }
        return TWRC_SUCCESS;
    }
    if (dat == DAT_CALLBACK && msg == MSG_REGISTER_CALLBACK) {
        if (kTwain != 2 || !manager.app_twain2) {
            log_line("CALLBACK refused");
            return TWRC_FAILURE;
        }
        log_line("CALLBACK");
        manager.callback =
            reinterpret_cast<DSMENTRYPROC>(static_cast<TW_CALLBACK*>(data)->CallBackProc);
        return TWRC_SUCCESS;
    }
    if (dat == DAT_USERINTERFACE && msg == MSG_ENABLEDS) {
        const auto* ui = static_cast<TW_USERINTERFACE*>(data);
        const bool accepted = source.enable == FakeSource::Enable::silent ||
                              (source.enable == FakeSource::Enable::dialog_only && ui->ShowUI);
        log_line("ENABLEDS " + std::to_string(ui->ShowUI) + (accepted ? "" : " refused"));
        if (manager.state != State::source_open) return sequence_error("ENABLEDS twice");
        if (ui->hParent == nullptr) return sequence_error("ENABLEDS without a parent window");
        if (!accepted) return TWRC_FAILURE;
        manager.state = State::enabled;
        if (source.after_events == 0) send_notice();
        return TWRC_SUCCESS;
    }
    if (dat == DAT_USERINTERFACE && msg == MSG_DISABLEDS) {
        log_line("DISABLEDS");
        if (manager.state != State::enabled) return sequence_error("DISABLEDS out of state 5");
        join_notifier();
        manager.state = State::source_open;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        auto* event = static_cast<TW_EVENT*>(data);
        if (manager.state < State::enabled) return sequence_error("PROCESSEVENT while disabled");
        if (event->pEvent == nullptr) return sequence_error("PROCESSEVENT without an event");
        ++manager.idle_events;
        if (!manager.notice_sent && manager.idle_events >= source.after_events) send_notice();
        event->TWMessage = manager.pending_event;
        manager.pending_event = MSG_NULL;
        return event->TWMessage != MSG_NULL ? TWRC_DSEVENT : TWRC_NOTDSEVENT;
    }
    if (dat == DAT_PENDINGXFERS && (msg == MSG_ENDXFER || msg == MSG_RESET)) {
        auto* pending = static_cast<TW_PENDINGXFERS*>(data);
        if (msg == MSG_RESET) {
            log_line("RESET");
            if (manager.state < State::ready) return sequence_error("RESET out of states 6 and 7");
            pending->Count = 0;
            manager.state = State::enabled;
            return TWRC_SUCCESS;
        }
        if (manager.state != State::transferring) return sequence_error("ENDXFER out of state 7");
        ++manager.pages_done;
        const int total = source.endless ? kEndlessPages : static_cast<int>(source.pages.size());
        const int remaining = total - manager.pages_done;
        pending->Count =
            static_cast<TW_UINT16>(remaining <= 0                           ? 0
                                   : source.unknown_count || source.endless ? 0xFFFF
                                                                            : remaining);
        log_line("ENDXFER " + std::to_string(pending->Count));
        manager.state = remaining <= 0 ? State::enabled : State::ready;
        return TWRC_SUCCESS;
    }
    return sequence_error("unexpected control call " + std::to_string(dat) + "/" +
                          std::to_string(msg));
}

TW_UINT16 native_transfer(TW_IDENTITY* destination, TW_MEMREF data)
{
    if (manager.source < 0 || destination == nullptr ||
        destination->Id != manager.source_identity.Id)
        return sequence_error("transfer for no open source");
    if (manager.state != State::ready) return sequence_error("XFER out of state 6");
    FakeSource& source = open_source();
    const int number = manager.pages_done + 1;
    log_line("XFER " + std::to_string(number));
    auto* handle = static_cast<TW_HANDLE*>(data);
    if (source.pages.empty()) return TWRC_FAILURE;
    const FakePage& page =
        source.pages[static_cast<std::size_t>(manager.pages_done) % source.pages.size()];
    switch (page.kind) {
        case FakePage::Kind::failed_transfer:
            return TWRC_FAILURE;
        case FakePage::Kind::null_handle:
            *handle = nullptr;
            manager.state = State::transferring;
            return TWRC_XFERDONE;
        case FakePage::Kind::dib:
            break;
    }
    const std::vector<std::uint8_t> bytes = TessivoTest::fake_dib_block(page.dib, number);
    const auto size = static_cast<TW_UINT32>(bytes.size());
    *handle = own_memory() ? own_alloc(size) : TessivoCore::global_alloc(size);
    if (*handle == nullptr) return TWRC_FAILURE;
    std::memcpy(own_memory() ? own_lock(*handle) : TessivoCore::global_lock(*handle), bytes.data(),
                bytes.size());
    manager.state = State::transferring;
    return TWRC_XFERDONE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TW_UINT16 DSM_Entry(
    TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 data_group,
    TW_UINT16 data_argument_type, TW_UINT16 message, TW_MEMREF data)
{
    if (origin == nullptr) return sequence_error("call without an origin");
    if (data_group == DG_CONTROL && data_argument_type == DAT_PARENT && message == MSG_OPENDSM)
        return open_manager(origin, data);
    if (!manager.open) return sequence_error("call to a closed manager");
    if (origin->Id != manager.app_id) return sequence_error("call from an unknown application");
    if (data == nullptr) return sequence_error("call without data");
    if (data_group == DG_CONTROL)
        return control(origin, destination, data_argument_type, message, data);
    if (data_group == DG_IMAGE && data_argument_type == DAT_IMAGENATIVEXFER && message == MSG_GET)
        return native_transfer(destination, data);
    return sequence_error("unexpected call");
}
