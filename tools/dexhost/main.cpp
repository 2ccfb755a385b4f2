// dexhost: loads the 12d ASCII plug-in at run time, as the host exchange
// library does, and imports a file into a dataset or exports a dataset into a
// file.
//
//   dexhost import FILE [--types LIST] [--module PATH]
//   dexhost export IN OUT [--types LIST] [--module PATH]
//
// Exit status: 0 done, 1 the work failed, 2 the call was wrong.
#include "plugin/data_types.h"
#include "plugin/format_id.h"
#include "plugin/import_result.h"

#include <brvutils/brv_logging.h>
#include <dexcore/dexcore.h>
#include <win32/loader.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace brv::ie;

const char* const k_usage = "usage: dexhost import FILE [--types LIST] [--module PATH]\n"
                            "       dexhost export IN OUT [--types LIST] [--module PATH]\n"
                            "       dexhost --help\n";

// The names and numbers under --types are written out by hand. parse_types takes the names from
// its own table and the numbers from format_data_types, so a change in either has to be repeated
// here.
const char* const k_help =
    "Loads the 12d ASCII format plug-in and exchanges a 12d ASCII file with a\n"
    "dataset of the host library.\n"
    "\n"
    "  import FILE      import FILE and print the import's result code and the\n"
    "                   dataset (layers, objects, surfaces, alignments)\n"
    "  export IN OUT    import IN, then export the dataset's surfaces, polylines\n"
    "                   and areas into OUT, step by step\n"
    "\n"
    "options:\n"
    "  --types LIST     the data types of the format, separated by commas: names\n"
    "                   (points, lines, areas, alignments, surfaces, all) or\n"
    "                   numbers (0, 2, 3, 9, 10, 24); all (the default) is every\n"
    "                   one of them. For export the list serves both the import\n"
    "                   of IN and the export.\n"
    "  --module PATH    the plug-in module to load; by default the one next to\n"
    "                   this program, then the one of an installation beside it,\n"
    "                   then the one of the build that made this program\n"
    "  -h, --help       show this help\n"
    "\n"
    "Exit status: 0 done, 1 the work failed, 2 the call was wrong.\n";

// Thrown while the arguments are read and caught in main around parse_arguments only, where it
// gives status 2. It does not derive from std::exception, so one thrown from run would reach
// main's catch-all and be reported as a plug-in failure.
struct usage_error {
    std::string message;
};

// As parse_arguments returns it, command is "import" or "export", and files holds one path for
// import or IN then OUT for export. An empty module means that find_module searches.
struct options_t {
    std::string command;
    std::vector<std::string> files;
    std::vector<EDexDataType> types;
    std::string module;
};

std::vector<EDexDataType> all_types() {
    std::vector<EDexDataType> types;
    for (const format_data_type_t& t : format_data_types)
        types.push_back(t.type);
    return types;
}

// Keeps the list free of duplicates and in the order of first mention, so "lines,all" gives lines
// first and then the other types in table order.
void add_type(std::vector<EDexDataType>& types, EDexDataType type) {
    for (EDexDataType t : types)
        if (t == type)
            return;
    types.push_back(type);
}

// Splits the list at commas and tries each word as "all", as a number and as a name. Words must
// match exactly: there is no trimming and no change of case, and "02" is not taken for 2.
std::vector<EDexDataType> parse_types(const std::string& list) {
    struct named_t {
        const char* name;
        EDexDataType type;
    };
    // Every type of the format by its number, most also by a name.
    static const named_t names[] = {
        {"points", eDexDataDesignPoints}, {"lines", eDexDataLines},
        {"areas", eDexDataAreas},         {"alignments", eDexDataAlignments},
        {"surfaces", eDexDataSurfaces},
    };
    std::vector<EDexDataType> types;
    std::size_t start = 0;
    // The test is <= so that an empty last word is still looked at. For "lines," the comma is at
    // 5, start becomes 6, which equals the size, and the empty word is refused as unknown. An
    // empty list is refused the same way.
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string word =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        if (word == "all") {
            for (EDexDataType t : all_types())
                add_type(types, t);
            known = true;
        }
        for (const format_data_type_t& t : format_data_types)
            if (word == std::to_string(static_cast<int>(t.type))) {
                add_type(types, t.type);
                known = true;
            }
        for (const named_t& n : names)
            if (word == n.name) {
                add_type(types, n.type);
                known = true;
            }
        if (!known)
            throw usage_error{"unknown data type '" + word + "' in --types"};
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return types;
}

// Options may stand before, between or after the plain arguments. The first plain argument is the
// command and the later ones are files; their number is checked once all are read.
options_t parse_arguments(int argc, char** argv) {
    options_t options;
    bool types_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Gives the value of either form: "--types=lines" yields what follows the sign, "--types
        // lines" yields the next argument. Because i is captured by reference, the second form
        // also moves the outer loop past that argument, even if it begins with a dash.
        auto value = [&](const std::string& name) -> std::string {
            if (arg.size() > name.size() && arg.compare(0, name.size() + 1, name + "=") == 0)
                return arg.substr(name.size() + 1);
            if (i + 1 >= argc)
                throw usage_error{name + " needs a value"};
            return argv[++i];
        };
        // 8 is the length of "--types=", as 9 is that of "--module=" below, so a longer word such
        // as "--typesx" is not mistaken for the option.
        if (arg == "--types" || arg.compare(0, 8, "--types=") == 0) {
            // A repeated --types replaces the earlier list; the two are not joined.
            options.types = parse_types(value("--types"));
            types_given = true;
        } else if (arg == "--module" || arg.compare(0, 9, "--module=") == 0) {
            options.module = value("--module");
            // An empty path would look to find_module like no --module at all and start the
            // search, so it is refused here.
            if (options.module.empty())
                throw usage_error{"--module needs a path"};
        } else if (arg == "--") {
            // Everything after "--" is a file, which lets names begin with a dash. The command
            // must therefore come before it.
            for (++i; i < argc; ++i)
                options.files.push_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A lone "-" does not get here, since it is one character long; it counts as a plain
            // argument.
            throw usage_error{"unknown option '" + arg + "'"};
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.command.empty())
        throw usage_error{"no command given"};
    if (options.command != "import" && options.command != "export")
        throw usage_error{"unknown command '" + options.command + "'"};
    const std::size_t wanted = options.command == "import" ? 1 : 2;
    if (options.files.size() != wanted)
        throw usage_error{options.command + (wanted == 1 ? " takes one file" : " takes two files")};
    // Filled in last, so that leaving --types out means the same as "--types all".
    if (!types_given)
        options.types = all_types();
    return options;
}

// UTF-8 (as the command line gives file names) to the host's wide text.
bool widen(const std::string& text, std::wstring& out) {
    // On a false return, out may hold the characters decoded before the bad one, so callers must
    // not use it.
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length of the sequence: 0xC3 >> 5 is 6, so two bytes;
        // 0xE2 >> 4 is 14, so three. A continuation byte in the lead position, such as 0x80,
        // matches none and gets 0.
        std::size_t length = byte < 0x80         ? 1
                             : (byte >> 5) == 6  ? 2
                             : (byte >> 4) == 14 ? 3
                             : (byte >> 3) == 30 ? 4
                                                 : 0;
        // Also keeps the inner loop from reading past the end when the text stops in the middle of
        // a sequence.
        if (length == 0 || i + length > text.size())
            return false;
        // The mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 A9 this leaves 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = c << 6 | (next & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. It refuses overlong
        // forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values above 0x10FFFF are
        // refused with them.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        out.push_back(static_cast<wchar_t>(c));
        i += length;
    }
    return true;
}

// Throws on a bad name instead of returning an error; main catches it and ends with status 1.
CBrvStringW wide_path(const std::string& path) {
    std::wstring wide;
    if (!widen(path, wide))
        throw std::runtime_error("the file name '" + path + "' is not valid UTF-8");
    return CBrvStringW(wide.c_str());
}

void fail(const std::string& message) {
    std::cerr << "dexhost: " << message << '\n';
}

// True for anything but a directory, with symbolic links followed. Whether the file can be loaded
// shows only when module_t tries.
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string folder_of_executable() {
    std::vector<char> buffer(4096);
    // readlink does not end the text with a zero, so the string below is built from the returned
    // length.
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0)
        return {};
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The module to load: the one asked for, else the first that exists.
std::string find_module(const options_t& options, std::vector<std::string>& tried) {
    // Returned without a look at the disk: a wrong path is reported by run when loading fails, so
    // an empty result can come only from the search.
    if (!options.module.empty())
        return options.module;
    const std::string here = folder_of_executable();
    std::vector<std::string> candidates;
    if (!here.empty()) {
        candidates.push_back(here + "/" DEXHOST_MODULE_FILE);
        candidates.push_back(here + "/../" DEXHOST_INSTALL_LIBDIR "/" DEXHOST_MODULE_FILE);
    }
    candidates.push_back(DEXHOST_BUILD_MODULE);
    for (const std::string& candidate : candidates) {
        // Recorded before the test, so that after a failed search the caller can list each place
        // looked at.
        tried.push_back(candidate);
        if (exists(candidate))
            return candidate;
    }
    return {};
}

// The loaded module, freed when the program is done with it.
class module_t {
public:
    // A failed load leaves a null handle and throws nothing; run has to check handle() before
    // using it.
    explicit module_t(const std::string& path) : m_handle(LoadLibraryA(path.c_str())) {}
    ~module_t() {
        if (m_handle)
            FreeLibrary(m_handle);
    }
    // A copy would free the same handle a second time.
    module_t(const module_t&) = delete;
    module_t& operator=(const module_t&) = delete;
    HMODULE handle() const { return m_handle; }

private:
    HMODULE m_handle;
};

// The objects the factories give, destroyed through their virtual
// destructors before the module goes.
template <class T> struct exchange_ptr {
    // May be null when the factory refuses, which callers test before use; deleting null does
    // nothing.
    T* object = nullptr;
    explicit exchange_ptr(T* p) : object(p) {}
    ~exchange_ptr() { delete object; }
    exchange_ptr(const exchange_ptr&) = delete;
    exchange_ptr& operator=(const exchange_ptr&) = delete;
};

const char* import_meaning(int result) {
    switch (result) {
    case import_done:
        return "objects added";
    case import_nothing:
        return "nothing to import";
    case import_read_failed:
        return "the file could not be read or parsed";
    case import_stopped:
        return "stopped";
    case import_no_memory:
        return "out of memory";
    default:
        return "unknown result";
    }
}

// The log records that came after the first `from`: those that say where
// in the file as they stand ("line N, column M: ..."), the others (fixed
// places in the plug-in) by their source and number.
void print_log_since(std::size_t from) {
    // `from` is the number of records counted before the work began, so this relies on the log
    // only growing in between.
    const std::vector<brv_logging::log_entry> records = brv_logging::log_records();
    for (std::size_t i = from; i < records.size(); ++i) {
        const brv_logging::log_entry& r = records[i];
        // A record holds the code page's 8-bit text; the terminal takes UTF-8,
        // as the listing is written.
        if (!r.message.empty())
            std::cerr << "dexhost: " << dexcore::utf8_text(r.message) << '\n';
        else
            std::cerr << "dexhost: log " << r.source << ' ' << r.line << '\n';
    }
}

// Imports the file into `data`; false (reported) unless objects were added or
// there was nothing to import. The result is printed either way.
bool run_import(DexMakeImporterFn make_importer, DexData& data, const std::string& path,
                const DexFormat& format) {
    exchange_ptr<IDexImporter> importer(make_importer(&data, wide_path(path), &format));
    if (!importer.object) {
        fail("the module gave no importer for this format");
        return false;
    }
    // Counted after the importer is made, so only records from doImport are printed.
    const std::size_t logged_before = brv_logging::log_records().size();
    const int result = importer.object->doImport();
    print_log_since(logged_before);
    std::cout << "import result: " << result << " (" << import_meaning(result) << ")\n";
    if (result != import_done && result != import_nothing) {
        fail("import of " + path + " failed with result " + std::to_string(result) + ": " +
             import_meaning(result));
        return false;
    }
    return true;
}

// The host's stepping: doStep until it answers false, at most steps + 2
// calls, with the progress on a terminal.
bool run_export(DexMakeExporterFn make_exporter, DexData& data, const std::string& path,
                const DexFormat& format) {
    // Taken before the exporter exists, so that the comparison at the end sees any change the
    // export makes to the file.
    struct stat before {};
    const bool existed = stat(path.c_str(), &before) == 0;
    exchange_ptr<IDexExporter> exporter(make_exporter(&data, wide_path(path), &format));
    if (!exporter.object) {
        fail("the module gave no exporter for these data types (it exports surfaces, lines "
             "and areas)");
        return false;
    }
    // The exporter says in the log why a file it was to write was not.
    const std::size_t logged_before = brv_logging::log_records().size();
    // A negative count is treated as no steps.
    const int steps = std::max(0, exporter.object->getNumberOfSteps());
    const bool terminal = isatty(fileno(stderr)) != 0;
    int answered = 0;
    // The limit ends the loop even if the exporter never answers false. With 3 steps there are at
    // most 5 calls.
    for (int call = 0; call < steps + 2; ++call) {
        if (terminal && call < steps)
            std::cerr << "\rexport: step " << call + 1 << " of " << steps << std::flush;
        if (!exporter.object->doStep())
            break;
        ++answered;
    }
    if (terminal && steps > 0)
        std::cerr << '\n';
    // Read once the stepping is over, so both loops below see the whole export's records.
    const std::vector<brv_logging::log_entry> records = brv_logging::log_records();
    // What the conversions passed over (with a message) is told either way;
    // an exporter record is the failed write, told below.
    for (std::size_t i = logged_before; i < records.size(); ++i)
        if (records[i].source != "C12DAExporter" && !records[i].message.empty())
            std::cerr << "dexhost: " << dexcore::utf8_text(records[i].message) << '\n';
    // Looked at before the count of answers, so that a failed write is told with its own reason
    // and not as "nothing exported". The first such record decides.
    for (std::size_t i = logged_before; i < records.size(); ++i) {
        if (records[i].source != "C12DAExporter")
            continue;
        std::cout << "export result: failed\n";
        fail("export failed, " + path + " is left as it was: " + records[i].message);
        return false;
    }
    // Success takes at least one true answer more than there are steps: with 3 steps, four true
    // answers pass and three do not.
    if (answered <= steps) {
        std::cout << "export result: nothing exported\n";
        fail("nothing to export into " + path);
        return false;
    }
    // The file counts as written if it is new or if its inode, modification time or size changed.
    // A replaced file shows by its inode, one rewritten in place by its time or size.
    struct stat after {};
    const bool written =
        stat(path.c_str(), &after) == 0 &&
        (!existed || after.st_ino != before.st_ino ||
         after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
         after.st_mtim.tv_nsec != before.st_mtim.tv_nsec || after.st_size != before.st_size);
    if (!written) {
        std::cout << "export result: not written\n";
        fail("cannot write " + path);
        return false;
    }
    std::cout << "export result: " << steps << (steps == 1 ? " item" : " items") << " written to "
              << path << '\n';
    return true;
}

// Locals are destroyed in reverse order, so data and format go before module and the plug-in's
// code is still loaded while they are torn down. Keep module declared ahead of them.
int run(const options_t& options) {
    std::vector<std::string> tried;
    const std::string module_path = find_module(options, tried);
    if (module_path.empty()) {
        std::string list;
        for (const std::string& t : tried)
            list += "\n  " + t;
        fail("cannot find the plug-in module; looked for:" + list +
             "\n(give its path with --module)");
        return 1;
    }
    module_t module(module_path);
    if (!module.handle()) {
        fail("cannot load the module " + module_path + ": " + win32::last_load_error());
        return 1;
    }
    // The cast is not checked against the module: the exported functions must really have these
    // signatures.
    auto make_importer = reinterpret_cast<DexMakeImporterFn>(
        GetProcAddress(module.handle(), dexcore::kMakeImporterName));
    auto make_exporter = reinterpret_cast<DexMakeExporterFn>(
        GetProcAddress(module.handle(), dexcore::kMakeExporterName));
    // Both factories are required even for an import, as the test of being a format plug-in.
    if (!make_importer || !make_exporter) {
        fail("the module " + module_path + " is not a format plug-in: " + win32::last_load_error());
        return 1;
    }

    const DexFormat format(CBrvStringW(k_format_id), options.types);
    DexData data;
    // An import that found nothing also passes, so an empty dataset may be printed or handed to
    // the export.
    if (!run_import(make_importer, data, options.files[0], format))
        return 1;
    if (options.command == "import") {
        dexcore::print_dataset(data, std::cout);
        return 0;
    }
    return run_export(make_exporter, data, options.files[1], format) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Help is looked for before anything is parsed, so it is shown with status 0 even if other
    // arguments are wrong. After "--" the same words are file names.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            break;
        if (arg == "-h" || arg == "--help") {
            std::cout << k_usage << '\n' << k_help;
            return 0;
        }
    }
    options_t options;
    try {
        options = parse_arguments(argc, argv);
    } catch (const usage_error& e) {
        std::cerr << "dexhost: " << e.message << '\n' << k_usage;
        return 2;
    }
    try {
        const int status = run(options);
        // Output is buffered, so a full disk or closed output may show only at the flush. The
        // status is then 1 even if the work itself was done.
        std::cout.flush();
        if (!std::cout) {
            fail("cannot write the output");
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        fail(e.what());
    } catch (...) {
        // Reached by exceptions of types not derived from std::exception, which carry no text that
        // could be shown.
        fail("the plug-in failed with an exception");
    }
    return 1;
}
