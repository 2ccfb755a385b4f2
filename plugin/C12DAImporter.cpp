#include "plugin/C12DAImporter.h"
#include "plugin/ImportAlignments.h"
#include "plugin/ImportChecks.h"
#include "plugin/ImportLines.h"
#include "plugin/ImportSurfaces.h"
#include "plugin/data_types.h"
#include "plugin/host_objects.h"
#include "plugin/log_codes.h"

#include "parser/colour.h"
#include "parser/file_reading.h"
#include "parser/geometry2d.h"
#include "parser/notice_text.h"
#include "parser/objects12d.h"
#include "parser/read_report.h"
#include "parser/super_data.h"
#include "parser/object_label.h"

#include <boost/variant/get.hpp>
#include <boost/mpl/front.hpp>
#include <brvutils/brv_logging.h>
#include <dexcore/dexcore.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <type_traits>

namespace brv::ie {

namespace {
namespace codes = log_code::import_lines;

// The low eight bits of the integer part; computed in floating point so that
// a huge or infinite weight cannot overflow an integer conversion.
std::uint8_t low_byte_of_integer_part(double value) {
    const double low = std::fmod(std::trunc(value), 256.0);
    return low >= 0.0 ? static_cast<std::uint8_t>(low) : 0;
}

// The layers and alignment parts that an import registers with the host's
// dictionaries. Objects are converted while the file is still being read, so
// the registrations wait until the read has gone to the end (or a conversion
// stopped the import): a file refused partway leaves the dictionaries as they
// were. A waiting layer is found by its name as the host compares names
// (CBrvStringW's ==), after the host's own layers.
class held_registrations {
public:
    explicit held_registrations(DexData& data) : m_data(data) {}
    held_registrations(const held_registrations&) = delete;
    held_registrations& operator=(const held_registrations&) = delete;
    ~held_registrations() {
        for (DexLayer* layer : m_layers)
            delete layer; // never registered; the objects on it are gone
    }

    // The layer of a string's model, found or created; null for no model, no
    // dictionary or a layer that cannot be allocated.
    DexLayer* layer_for(const string_base_t* string) {
        if (string == nullptr || string->model.empty())
            return nullptr;
        const CBrvStringW name = wide(string->model);
        DexDrawDictionary* dictionary = m_data.getIEDrawDictionary();
        if (dictionary == nullptr)
            return nullptr;
        if (DexLayer* found = dictionary->findLayer(name))
            return found;
        const std::uint64_t key = key_of(name);
        if (DexLayer* waiting = find_waiting(key, name))
            return waiting;
        owned<DexLayer> layer = make_owned<DexLayer>();
        if (layer == nullptr)
            return nullptr;
        layer->setName(name);
        // Room first, so that nothing can fail once the layer is listed.
        if ((m_layers.size() + 1) * 2 > m_waiting.size())
            grow_waiting();
        m_layers.push_back(layer.get());
        DexLayer* made = layer.release();
        place_waiting(m_waiting, key, static_cast<std::uint32_t>(m_layers.size()));
        return made;
    }

    // Registers the waiting layers and the parts of the collected alignments
    // (horizontal, then vertical), each in the order made, as an import that
    // registered them at once would have.
    void register_all(const CollectedObjects& collected) {
        if (DexDrawDictionary* dictionary = m_data.getIEDrawDictionary()) {
            for (DexLayer*& layer : m_layers) {
                if (layer == nullptr)
                    continue;
                dictionary->addLayer(layer);
                layer = nullptr;
            }
        }
        if (DexAlignmentPartsDictionary* parts = m_data.getIEAlignmentPartsDictionary())
            registerAlignmentParts(collected, parts);
    }

private:
    // Equal names have equal lengths and equal text up to their first NUL:
    // FNV-1a over both.
    static std::uint64_t key_of(const CBrvStringW& name) {
        std::uint64_t h = 14695981039346656037ull;
        for (const wchar_t* c = name.GetString(); *c != 0; ++c)
            h = (h ^ static_cast<std::uint64_t>(*c)) * 1099511628211ull;
        h = (h ^ static_cast<std::uint64_t>(name.GetLength())) * 1099511628211ull;
        return h ^ (h >> 32); // the table indexes by the low bits
    }

    // The waiting layers by key_of, open addressing: a lookup is about one
    // read of the table, also for a file whose every string has a model of
    // its own.
    struct waiting_slot {
        std::uint64_t key = 0;
        std::uint32_t number = 0; // the layer's place in m_layers plus 1; 0 empty
    };

    DexLayer* find_waiting(std::uint64_t key, const CBrvStringW& name) const {
        if (m_waiting.empty())
            return nullptr;
        const std::size_t mask = m_waiting.size() - 1;
        for (std::size_t i = key & mask; m_waiting[i].number != 0; i = (i + 1) & mask) {
            const waiting_slot& slot = m_waiting[i];
            DexLayer* layer = m_layers[slot.number - 1];
            if (slot.key == key && layer != nullptr && layer->getName() == name)
                return layer;
        }
        return nullptr;
    }

    static void place_waiting(std::vector<waiting_slot>& table, std::uint64_t key,
                              std::uint32_t number) {
        const std::size_t mask = table.size() - 1;
        std::size_t i = key & mask;
        while (table[i].number != 0)
            i = (i + 1) & mask;
        table[i] = {key, number};
    }

    void grow_waiting() {
        std::vector<waiting_slot> grown(m_waiting.empty() ? 64 : m_waiting.size() * 2);
        for (const waiting_slot& slot : m_waiting)
            if (slot.number != 0)
                place_waiting(grown, slot.key, slot.number);
        m_waiting.swap(grown);
    }

    DexData& m_data;
    std::vector<DexLayer*> m_layers; // owned until registered (then null)
    std::vector<waiting_slot> m_waiting; // a power of two long, at most half full
};

// After an early return the layers and parts made before it stay registered;
// running out of memory on the way registers what it can.
void register_after_failure(held_registrations& registrations, const CollectedObjects& collected) {
    try {
        registrations.register_all(collected);
    } catch (...) {
    }
}

// What one parsed object gives; import_no_memory when an allocation it needs
// fails. Which forms are converted comes from the import table (data_types.h).
class object_converter {
public:
    object_converter(DexData& data, const import_selection_t& selection,
                     CollectedObjects& collected, held_registrations& registrations)
        : m_data(data), m_selection(selection), m_collected(collected),
          m_registrations(registrations) {}

    int convert(root_12d_t& object) {
        m_object = &object;
        string_base_t* base = nullptr;
        object.as_string_base(base);
        DexLayer* layer = layer_of(base);
        return visit_kind(object, 0, [&](const auto& typed) { return convert_kind(typed, layer); });
    }

    // The same for an object whose kind the caller has told already: `typed`
    // is `object` as the class of its kind.
    template <class Kind> int convert_typed(root_12d_t& object, const Kind& typed) {
        m_object = &object;
        string_base_t* base = nullptr;
        object.as_string_base(base);
        return convert_kind(typed, layer_of(base));
    }

private:
    // True when the object is to be imported: none of its plan values is
    // non-finite. What the check found is logged, one record an object.
    bool admit(const value_check_t& check) {
        if (check.clean())
            return true;
        const bool importable = check.importable();
        tell(importable ? codes::height_not_finite : codes::not_finite,
             [&] { return check_message(check, object_label(*m_object)); });
        return importable;
    }

    void warn(int code, const std::string& what) {
        tell(code, [&] { return object_label(*m_object) + ": " + what; });
    }

    // One record of the object being converted, its text made by `text`.
    template <class Text> static void tell(int code, Text&& text) {
        try {
            const std::string message = text();
            brv_logging::brv_err_log(codes::source, code, message.c_str());
        } catch (...) {
            // Telling must never change what is imported.
        }
    }

    // Strings of a few models come in runs or interleaved: each model's layer
    // stays in a small table by the model's text, so a string whose model is
    // there gets it without converting or hashing the name as the host does.
    // A failed creation is not remembered, so it is tried again as before.
    DexLayer* layer_of(const string_base_t* string) {
        if (string == nullptr || string->model.empty())
            return nullptr;
        layer_slot& slot = m_layers[slot_of(string->model)];
        if (slot.layer != nullptr && slot.model == string->model)
            return slot.layer;
        DexLayer* layer = m_registrations.layer_for(string);
        if (layer != nullptr) {
            slot.model = string->model;
            slot.layer = layer;
        }
        return layer;
    }

    // The model's length with its first and last eight bytes (four for a
    // model of four to seven, the bytes themselves for a shorter one), mixed
    // by one multiplication: every string asks, and a pass over each byte
    // took longer than the lookup it serves. Models of more than sixteen
    // bytes that differ only inside share a slot and are looked up as the
    // host does, which is slower but finds the same layer.
    static std::size_t slot_of(const std::string& model) {
        const char* const text = model.data();
        const std::size_t n = model.size();
        std::uint64_t key = n;
        if (n >= 8) {
            std::uint64_t head, tail;
            std::memcpy(&head, text, 8);
            std::memcpy(&tail, text + n - 8, 8);
            key ^= head ^ (tail << 29 | tail >> 35);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, text, 4);
            std::memcpy(&tail, text + n - 4, 4);
            key ^= head | static_cast<std::uint64_t>(tail) << 32;
        } else {
            for (std::size_t i = 0; i < n; ++i)
                key = key << 8 | static_cast<unsigned char>(text[i]);
        }
        static_assert(k_layer_slots == 64, "the top six bits of the product pick the slot");
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 58);
    }

    // The conversion of each kind, chosen by class: pipes convert as 3d
    // strings, features as circles and pipelines as alignments.
    bool converts(import_form form) const { return m_selection.converts(form); }

    bool wanted(const string_base_t& string) const {
        return converts(string.breakline != 0 ? import_form::line_strings
                                              : import_form::point_strings);
    }

    int convert_kind(const string_2d_t& string, DexLayer* layer) {
        if (!wanted(string) || !admit(check_values(string)))
            return 0;
        if (string.breakline == 0)
            return design_points_from(string, layer, [&](string_3d_t& points) {
                pointsFrom2d(points, string.data, string.z);
            });
        return polyline(layer, [&](DexPolyLine* line) { convert2d(line, string); });
    }

    int convert_kind(const string_3d_t& string, DexLayer* layer) {
        if (!wanted(string) || !admit(check_values(string)))
            return 0;
        if (string.breakline == 0) {
            addDesignPoints(m_collected, string, layer);
            return 0;
        }
        return polyline(layer, [&](DexPolyLine* line) { convert3d(line, string); });
    }

    int convert_kind(const string_4d_t& string, DexLayer* layer) {
        if (!wanted(string) || !admit(check_values(string)))
            return 0;
        if (string.breakline == 0)
            return design_points_from(
                string, layer, [&](string_3d_t& points) { pointsFrom4d(points, string.data); });
        return polyline(layer, [&](DexPolyLine* line) { convert4d(line, string); });
    }

    int convert_kind(const string_polyline_t& string, DexLayer* layer) {
        // A design point has no use for the radius.
        if (!wanted(string) || !admit(check_values(string, string.breakline != 0)))
            return 0;
        if (string.breakline == 0)
            return design_points_from(string, layer, [&](string_3d_t& points) {
                pointsFromPolyline(points, string.data);
            });
        return polyline(layer, [&](DexPolyLine* line) { convertPolyline(line, string); });
    }

    int convert_kind(const string_arc_t& string, DexLayer*) {
        if (!converts(import_form::arcs) || !admit(check_values(string)))
            return 0;
        owned<DexArc> host = make_owned<DexArc>();
        if (host == nullptr)
            return import_no_memory;
        convertArc(host.get(), string);
        m_collected.add(host.release());
        return 0;
    }

    int convert_kind(const string_circle_t& string, DexLayer* layer) {
        if (!converts(import_form::arcs) || !admit(check_values(string)))
            return 0;
        owned<DexArc> host = make_owned<DexArc>();
        if (host == nullptr)
            return import_no_memory;
        setObjectLayer(layer, host.get());
        convertCircle(host.get(), string);
        m_collected.add(host.release());
        return 0;
    }

    int convert_kind(const string_alignment_t& string, DexLayer*) {
        if (!converts(import_form::alignments) || !admit(check_values(string)))
            return 0;
        return alignment_string(string);
    }

    int convert_kind(const string_face_t& string, DexLayer* layer) {
        if (!converts(import_form::faces) || !admit(check_values(string)))
            return 0;
        owned<DexPolyLine> area(create_host<DexArea>(false));
        if (area == nullptr)
            return import_no_memory;
        convertFace(static_cast<DexArea*>(area.get()), string);
        keep_if_stationed(std::move(area), layer);
        return 0;
    }

    int convert_kind(const string_interface_t&, DexLayer*) {
        return 0; // the host has nothing to hold it; the table converts none
    }

    int convert_kind(const string_super_t& string, DexLayer* layer) {
        return super_string(string, layer);
    }

    int convert_kind(const tin_t& tin, DexLayer*) {
        if (!converts(import_form::tins))
            return 0;
        if (tin.empty()) {
            if (!tin.points.empty())
                warn(codes::tin_no_triangles, "not imported: " + std::to_string(tin.points.size()) +
                                                  " points but no triangles");
            return 0;
        }
        owned<DexSurface> surface = make_owned<DexSurface>();
        if (surface == nullptr)
            return import_no_memory;
        const tin_conversion_t converted = convertTin(surface.get(), tin);
        if (converted.non_finite != nullptr) {
            // A surface has no undefined height: a point that is not finite,
            // whichever coordinate, keeps the whole tin out.
            warn(codes::not_finite, std::string("not imported: ") + converted.non_finite + " is " +
                                        non_finite_text(converted.value));
            return 0;
        }
        if (converted.zero_corners != 0)
            warn(codes::tin_corner_zero,
                 std::to_string(converted.zero_corners) + " of " +
                     std::to_string(tin.triangles.size()) +
                     " triangles passed over for a corner number 0");
        m_collected.add(surface.release()); // also a surface cut short by a stop
        return 0;
    }

    // A line without stations is destroyed with its holder.
    void keep_if_stationed(owned<DexPolyLine> line, DexLayer* layer) {
        if (line->getNumberOfStations() > 0) {
            setObjectLayer(layer, line.get());
            m_collected.add(line.release());
        }
    }

    // A line of points, kept when it has stations.
    template <class Convert> int polyline(DexLayer* layer, Convert convert) {
        owned<DexPolyLine> line = make_owned<DexPolyLine>(false);
        if (line == nullptr)
            return import_no_memory;
        convert(line.get());
        keep_if_stationed(std::move(line), layer);
        return 0;
    }

    // Design points from a string of points that is not a 3d string: its
    // common part and points copied into a 3d string first.
    template <class Fill>
    int design_points_from(const string_base_t& string, DexLayer* layer, Fill fill) {
        boost::shared_ptr<string_3d_t> carrier = create_string_3d();
        if (!carrier)
            return import_no_memory;
        static_cast<string_base_t&>(*carrier) = string;
        fill(*carrier);
        addDesignPoints(m_collected, *carrier, layer);
        return 0;
    }

    int alignment_string(const string_alignment_t& string) {
        owned<DexAlignment> alignment = make_owned<DexAlignment>();
        if (alignment == nullptr)
            return import_no_memory;
        convertAlignment(alignment.get(), string);
        // Its parts are registered with the collected alignments' parts.
        if (alignment->getAlignmentPart(0) == nullptr) {
            if (alignment->getAlignmentPart(1) != nullptr)
                brv_logging::brv_err_log(codes::source, codes::vertical_only, "");
            return 0;
        }
        m_collected.add(alignment.release());
        return 0;
    }

    int super_string(const string_super_t& string, DexLayer* layer) {
        // A survey pickup is mostly strings of points in data_3d without
        // segments: such a string is told with one look at each variant, and
        // its points are taken where they stand.
        if (string.breakline == 0) {
            const auto* d3 = boost::get<super_data_3d_t>(&string.data);
            if (d3 != nullptr && d3->segments.which() == k_no_segments) {
                if (!converts(import_form::super_points) || !admit(check_values(d3->points)))
                    return 0;
                addDesignPoints(m_collected, string, d3->points, layer);
                return 0;
            }
        }
        const std::int32_t segments = classifySuperString(string).second;
        if (segments == 2)
            return super_alignment(string);
        if (segments != 0 && segments != 1)
            return 0;
        if (string.breakline == 0) {
            if (!converts(import_form::super_points) || !admit(check_values(string, false, true)))
                return 0;
            // Points of data_3d are taken where they stand, without a copy
            // of the string.
            if (const auto* d3 = boost::get<super_data_3d_t>(&string.data)) {
                addDesignPoints(m_collected, string, d3->points, layer);
            } else {
                string_3d_t points;
                superDataTo3d(points, string.data);
                addDesignPoints(m_collected, string, points.data, layer);
            }
            return 0;
        }
        const bool filled = static_cast<bool>(string.solid_fill);
        if (!converts(filled ? import_form::super_areas : import_form::super_lines))
            return 0;
        if (!admit(check_values(string, segments == 1, true)))
            return 0;
        owned<DexPolyLine> line(filled ? create_host<DexArea>(false)
                                       : create_host<DexPolyLine>(false));
        if (line == nullptr)
            return import_no_memory;
        if (segments == 0) {
            convertSuperPoints(line.get(), string);
        } else {
            string_polyline_t vertices;
            static_cast<string_base_t&>(vertices) = string;
            superDataToPolyline(vertices, string.data);
            convertPolyline(line.get(), vertices);
        }
        if (filled && colour_kind(string.solid_fill->colour) == vk_rgb)
            fill_properties(static_cast<DexArea*>(line.get()), *string.solid_fill);
        if (string.weight && *string.weight >= 1.0) {
            if (DexDrawLineProperties* properties = line->getDrawProperties())
                properties->setWidth(low_byte_of_integer_part(*string.weight));
        }
        setObjectLayer(layer, line.get());
        m_collected.add(line.release());
        return 0;
    }

    static void fill_properties(DexArea* area, const solid_fill_t& fill) {
        owned<DexDrawAreaProperties> properties = make_owned<DexDrawAreaProperties>();
        if (properties == nullptr)
            return;
        properties->setColor(hostColor(fill.colour));
        const double t = absolute(fill.blend) * 100.0;
        properties->setFillTransparency(t < 100.0 ? static_cast<std::int16_t>(t) : 100);
        properties->setFillStyleType(1);
        area->setAreaDrawProperties(properties.release());
    }

    int super_alignment(const string_super_t& string) {
        // Its heights are not used: only the plan values are checked.
        if (!converts(import_form::super_geometry) || !admit(check_values(string, true, false)))
            return 0;
        owned<DexAlignment> alignment = make_owned<DexAlignment>();
        if (alignment == nullptr)
            return import_no_memory;
        const CBrvStringW name = wide(string.name);
        alignment->setName(name);
        HorzAlignmentBuilder builder;
        buildHorzAlignment(builder, string.data);
        if (!builder.ok)
            return 0;
        owned<DexHorizontalAlignment> part(builder.takePart());
        part->setName(name);
        alignment->setAlignmentPart(part.release()); // registered when collected ones are
        m_collected.add(alignment.release());
        return 0;
    }

    // The segments' alternative that stands for none (boost::blank).
    static constexpr int k_no_segments = 0;
    static_assert(std::is_same_v<boost::mpl::front<super_segments_t::types>::type, boost::blank>,
                  "no segments is the first alternative");

    DexData& m_data;
    const import_selection_t& m_selection;
    CollectedObjects& m_collected;
    held_registrations& m_registrations;
    root_12d_t* m_object = nullptr; // the object being converted
    struct layer_slot {
        std::string model;
        DexLayer* layer = nullptr;
    };
    static constexpr std::size_t k_layer_slots = 64;
    std::array<layer_slot, k_layer_slots> m_layers;
};
} // namespace

// The kind bits of a list entry are the address bits that a host object's
// alignment leaves clear.
static_assert(alignof(DexHostObject) >= 4, "a host object's address has two clear low bits");

CollectedObjects::~CollectedObjects() {
    // Each kind's destructor is virtual from DexHostObject.
    for (std::size_t k = 0; k < m_items.size(); ++k)
        delete m_items[k].object();
}

void CollectedObjects::item_blocks::add_block() {
    // Room in the list of blocks first, so that a block made is never lost.
    if (m_blocks.size() == m_blocks.capacity())
        m_blocks.reserve(2 * m_blocks.size() + 1);
    m_blocks.emplace_back(new item[k_block]);
    m_room += k_block;
}

// The list takes each object over at once: when it cannot grow, the object
// is destroyed before the exception goes on.
void CollectedObjects::add(DexObject* object) {
    owned<DexObject> held(object);
    m_items.push_back({kind::drawable, object});
    held.release();
}

void CollectedObjects::add(DexSurface* surface) {
    owned<DexSurface> held(surface);
    m_items.push_back({kind::surface, surface});
    held.release();
}

void CollectedObjects::add(DexAlignment* alignment) {
    owned<DexAlignment> held(alignment);
    m_items.push_back({kind::alignment, alignment});
    held.release();
    ++m_alignments;
}

void addToDataset(CollectedObjects& collected, DexDataset* dataset) {
    // The dataset takes over each object as it is added; the list lets go of
    // it at the same moment, so an exception cannot destroy a held object.
    // The objects were made while the file was read and are long out of the
    // cache; the hold writes to each, so each is fetched a few ahead.
    constexpr std::size_t k_ahead = 8;
    auto& items = collected.m_items;
    const std::size_t count = items.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (k + k_ahead < count) {
            if (DexHostObject* const later = items[k + k_ahead].object())
                __builtin_prefetch(later, 1);
        }
        CollectedObjects::item& i = items[k];
        DexHostObject* const object = i.object();
        switch (i.what()) {
        case CollectedObjects::kind::drawable:
            if (object)
                dataset->add(static_cast<DexObject*>(object));
            else
                brv_logging::brv_err_log(codes::source, codes::object_lost, "");
            break;
        case CollectedObjects::kind::surface:
            if (object)
                dataset->add(static_cast<DexSurface*>(object));
            else
                brv_logging::brv_err_log(codes::source, codes::surface_lost, "");
            break;
        case CollectedObjects::kind::alignment:
            if (object)
                dataset->add(static_cast<DexAlignment*>(object));
            else
                brv_logging::brv_err_log(codes::source, codes::alignment_lost, "");
            break;
        }
        i.clear();
    }
    collected.m_items.clear();
    collected.m_alignments = 0;
}

void registerAlignmentParts(const CollectedObjects& collected, DexAlignmentPartsDictionary* parts) {
    // A survey pickup collects no alignment among its many points.
    if (collected.m_alignments == 0)
        return;
    for (std::size_t k = 0; k < collected.m_items.size(); ++k) {
        const CollectedObjects::item& i = collected.m_items[k];
        if (i.what() != CollectedObjects::kind::alignment || i.object() == nullptr)
            continue;
        auto* alignment = static_cast<DexAlignment*>(i.object());
        for (int part = 0; part < 2; ++part)
            if (IDexAlignmentPart* held = alignment->getAlignmentPart(part))
                parts->addAlignmentPart(held);
    }
}

void setObjectLayer(DexLayer* layer, DexObject* object) {
    if (layer != nullptr && object != nullptr)
        object->setLayer(layer, false);
}

void addDesignPoints(CollectedObjects& collected, const string_3d_t& string, DexLayer* layer) {
    addDesignPoints(collected, string, string.data, layer);
}

void addDesignPoints(CollectedObjects& collected, const string_base_t& string,
                     const point_3d_list_t& points, DexLayer* layer) {
    // The colour is the string's: told and converted once for all its points.
    const bool rgb = colour_kind(string.colour) == vk_rgb;
    const DexColor colour = rgb ? hostColor(string.colour) : 0;
    // The name is "<stem>_<n>", the stem ending at its first NUL as a C text
    // does; the suffix is ASCII, so the 8-bit text is converted once whole,
    // through the host's conversion of a C text.
    // The stem is written once, with room after it for any number, on the
    // stack unless it is long.
    const char* stem_text = string.name.empty() ? "Pos" : string.name.c_str();
    const std::size_t stem_length = std::strlen(stem_text) + 1;
    constexpr std::size_t k_number_room = 24;
    char short_text[64];
    std::string long_text;
    char* text = short_text;
    if (stem_length + k_number_room > sizeof short_text) {
        long_text.resize(stem_length + k_number_room);
        text = &long_text[0];
    }
    std::memcpy(text, stem_text, stem_length - 1);
    text[stem_length - 1] = '_';
    char* const number_at = text + stem_length;
    std::size_t n = 0;
    for (const point_3d_t& p : points) {
        ++n;
        owned<DexDesignPoint> point = make_owned<DexDesignPoint>();
        if (point == nullptr)
            continue;
        // The room holds any number and its terminating zero.
        *std::to_chars(number_at, number_at + k_number_room - 1, n).ptr = '\0';
        point->setName(CBrvStringW(text, brv_text::CP_DEFAULT));
        // A height that is not finite is no height, as in a station.
        const bool height = p.z && std::isfinite(*p.z);
        point->setCoords(p.y, p.x, height ? *p.z : 0.0);
        if (!height)
            point->getStation().setHeightUndefined();
        if (rgb) {
            if (owned<DexDrawLineProperties> properties = make_owned<DexDrawLineProperties>()) {
                properties->setColor(colour);
                point->setDrawProperties(properties.release());
            }
        }
        if (layer != nullptr)
            point->setLayer(layer, false);
        collected.add(point.release());
    }
}

C12DAImporter::C12DAImporter(DexData* data, const CBrvStringW& path, const DexFormat* format)
    : DexImporterImpl(data, path, format) {}

C12DAImporter::~C12DAImporter() = default;

int C12DAImporter::doImport() {
    // Nothing thrown below may reach the host. Until the file is read a
    // failure is a failed read; after it, a conversion or the hand-over that
    // runs out of memory. What was collected is destroyed on the way out.
    int failure = import_read_failed;
    try {
        return import(failure);
    } catch (...) {
        return failure;
    }
}

namespace {
// A string of at least this many records waits as a tin does: converting it
// while the read still holds the text would hold the text, its records and
// its host stations at once.
constexpr std::size_t k_waiting_records = 1 << 16;

std::size_t super_records(const super_data_t& data) {
    if (const auto* d2 = boost::get<super_data_2d_t>(&data))
        return d2->points.size();
    if (const auto* d3 = boost::get<super_data_3d_t>(&data))
        return d3->points.size();
    if (const auto* poly = boost::get<super_data_polyline_t>(&data))
        return poly->vertices.size();
    return 0;
}

// The records of the kinds whose lists can be long; none for the others.
// Pipes take the 3d strings' overload and pipelines the alignments'.
std::size_t records_of(const string_2d_t& s) { return s.data.size(); }
std::size_t records_of(const string_3d_t& s) { return s.data.size(); }
std::size_t records_of(const string_4d_t& s) { return s.data.size(); }
std::size_t records_of(const string_polyline_t& s) { return s.data.size(); }
std::size_t records_of(const string_face_t& s) { return s.data.size(); }
std::size_t records_of(const string_alignment_t& s) {
    return s.hipdata.size() + s.vipdata.size();
}
std::size_t records_of(const string_super_t& s) { return super_records(s.data); }
std::size_t records_of(const root_12d_t&) { return 0; }

// A tin, or a string of many records: an object that waits for the end of
// the read, and with it everything after it. `typed` is the object as the
// class of its kind.
template <class Kind> bool waits_for_the_read(const Kind& typed) {
    if constexpr (std::is_same_v<Kind, tin_t>)
        return true;
    else
        return records_of(typed) >= k_waiting_records;
}

// What the sink's look at an object's kind gives.
enum class taken_as { go_on, stop, no_kind };
} // namespace

int C12DAImporter::import(int& failure) {
    if (DexData::stopProcess_)
        return import_stopped;
    if (m_pData == nullptr || m_pFormat == nullptr)
        return import_nothing;
    const import_selection_t selection = import_selection_for(*m_pFormat);
    const std::uint32_t mask = selection.mask;
    if (mask == 0)
        return import_nothing;
    held_registrations registrations(*m_pData);
    CollectedObjects collected;
    object_converter converter(*m_pData, selection, collected, registrations);
    // Each object is converted as soon as it is read and released at once,
    // while it is still in the cache: the parsed file is never held whole,
    // and the host objects made of it are only handed over once the read has
    // held to the end. A tin, or a string of many records, is one large
    // object that gains nothing from that: it waits, with all that follows it
    // (conversions stay in file order), until the read is over and the text
    // gone, so that the text, the parsed records and the host's surface or
    // stations are never held at once.
    int stopped = 0;
    // Runs one conversion unless the host asked to stop; false to stop.
    const auto converted = [&](auto&& conversion) {
        if (DexData::stopProcess_) {
            stopped = import_stopped;
            return false;
        }
        stopped = conversion();
        return stopped == 0;
    };
    const auto convert = [&](const boost::shared_ptr<root_12d_t>& object) {
        return converted([&] { return converter.convert(*object); });
    };
    // The same during the read, where a failure is the conversion's.
    const auto convert_while_reading = [&](auto&& conversion) {
        failure = import_no_memory;
        const bool go_on = converted(conversion);
        failure = import_read_failed;
        return go_on;
    };
    std::vector<boost::shared_ptr<root_12d_t>> waiting;
    const object_sink take = [&](boost::shared_ptr<root_12d_t>&& object) {
        if (!waiting.empty()) {
            waiting.push_back(std::move(object));
            return true;
        }
        boost::shared_ptr<root_12d_t> taken = std::move(object);
        // Every object read passes here: one look at its kind tells both
        // whether it waits and how it converts.
        const taken_as told = visit_kind(*taken, taken_as::no_kind, [&](const auto& typed) {
            if (waits_for_the_read(typed)) {
                waiting.push_back(std::move(taken));
                return taken_as::go_on;
            }
            return convert_while_reading([&] { return converter.convert_typed(*taken, typed); })
                       ? taken_as::go_on
                       : taken_as::stop;
        });
        if (told != taken_as::no_kind)
            return told == taken_as::go_on;
        return convert_while_reading([&] { return converter.convert(*taken); });
    };
    // Where a refused file stopped, and each list cut short, go to the log.
    std::vector<read_notice_t> notices;
    passed_over_t passed_over;
    try {
        const bool read = read_12d_file(m_path.m_pszData, &mask, take, notices, passed_over);
        log_read_notices(notices);
        if (stopped == 0 && !read)
            return import_read_failed;
        failure = import_no_memory;
        for (auto& object : waiting) {
            const boost::shared_ptr<root_12d_t> taken = std::move(object);
            if (stopped != 0 || !convert(taken))
                break;
        }
        waiting.clear();
    } catch (...) {
        // A conversion that failed leaves registered what it made before, as
        // an early return does; a failed read registers nothing.
        if (failure == import_no_memory)
            register_after_failure(registrations, collected);
        throw;
    }
    if (stopped != 0) {
        register_after_failure(registrations, collected);
        return stopped;
    }
    registrations.register_all(collected);
    if (collected.empty()) {
        // "Nothing to import" is not the only word when the file held kinds
        // that are never imported.
        if (!passed_over.empty()) {
            try {
                brv_logging::brv_err_log(
                    log_code::importer::source, log_code::importer::passed_over,
                    ("nothing imported: passed over " + passed_over.describe()).c_str());
            } catch (...) {
                // Telling must never change the result.
            }
        }
        return import_nothing;
    }
    addToDataset(collected, m_pData->getCurDataset());
    return import_done;
}

} // namespace brv::ie
