#include "plugin/C12DAImporter.h"
#include "plugin/ImportAlignments.h"
#include "plugin/ImportLines.h"
#include "plugin/host_objects.h"

#include "parser/colour.h"
#include "parser/file_reading.h"
#include "parser/geometry2d.h"
#include "parser/objects12d.h"
#include "parser/read_report.h"

#include <brvutils/brv_logging.h>
#include <dexcore/dexcore.h>

#include <cmath>
#include <new>
#include <string>

namespace brv::ie {

namespace {
const char* const k_source = "ImportLines";

std::uint32_t wanted_types(const DexFormat& format) {
    std::uint32_t mask = format.isDataTypeSupported(eDexDataAll) ? 15u : 0u;
    if (format.isDataTypeSupported(eDexDataDesignPoints))
        mask |= 8u;
    if (format.isDataTypeSupported(eDexDataLines) || format.isDataTypeSupported(eDexDataAreas))
        mask |= 2u;
    if (format.isDataTypeSupported(eDexDataSurfaces))
        mask |= 1u;
    if (format.isDataTypeSupported(eDexDataAlignments))
        mask |= 4u;
    return mask;
}

// The low eight bits of the integer part; computed in floating point so that
// a huge or infinite weight cannot overflow an integer conversion.
std::uint8_t low_byte_of_integer_part(double value) {
    const double low = std::fmod(std::trunc(value), 256.0);
    return low >= 0.0 ? static_cast<std::uint8_t>(low) : 0;
}

bool supports(const DexFormat& format, EDexDataType a, EDexDataType b = eDexDataAll) {
    return format.isDataTypeSupported(a) || format.isDataTypeSupported(b);
}

// The layer of a string's model, found or created and registered at once.
DexLayer* layer_for(DexData& data, const string_base_t* string) {
    if (string == nullptr || string->model.empty())
        return nullptr;
    const CBrvStringW name = wide(string->model);
    DexDrawDictionary* dictionary = data.getIEDrawDictionary();
    if (dictionary == nullptr)
        return nullptr;
    if (DexLayer* found = dictionary->findLayer(name))
        return found;
    owned<DexLayer> layer = make_owned<DexLayer>();
    if (layer == nullptr)
        return nullptr;
    layer->setName(name);
    dictionary->addLayer(layer.get());
    return layer.release();
}

// What one parsed object gives; -9997 when an allocation it needs fails.
class object_converter {
public:
    object_converter(DexData& data, const DexFormat& format, std::uint32_t mask,
                     CollectedObjects& collected)
        : m_data(data), m_format(format), m_mask(mask), m_collected(collected) {}

    int convert(root_12d_t& object) {
        const std::int32_t kind = object.kind_id();
        string_base_t* base = nullptr;
        object.as_string_base(base);
        DexLayer* layer = layer_for(m_data, base);
        switch (kind) {
        case kind_string_2d:
        case kind_string_3d:
        case kind_string_4d:
        case kind_string_polyline:
        case kind_string_pipe:
            return line_string(object, *base, layer);
        case kind_string_arc: {
            string_arc_t* arc = nullptr;
            object.as_string_arc(arc);
            owned<DexArc> host = make_owned<DexArc>();
            if (host == nullptr)
                return import_no_memory;
            convertArc(host.get(), *arc);
            m_collected.add(host.release());
            return 0;
        }
        case kind_string_circle:
        case kind_string_feature: {
            string_feature_t* feature = nullptr;
            object.as_string_feature(feature);
            string_circle_t* circle = feature;
            if (circle == nullptr)
                object.as_string_circle(circle);
            owned<DexArc> host = make_owned<DexArc>();
            if (host == nullptr)
                return import_no_memory;
            setObjectLayer(layer, host.get());
            convertCircle(host.get(), *circle);
            m_collected.add(host.release());
            return 0;
        }
        case kind_string_alignment:
        case kind_string_pipeline: {
            string_alignment_t* alignment = nullptr;
            if (kind == kind_string_pipeline) {
                string_pipeline_t* pipeline = nullptr;
                object.as_string_pipeline(pipeline);
                alignment = pipeline;
            } else {
                object.as_string_alignment(alignment);
            }
            return alignment_string(*alignment);
        }
        case kind_string_face: {
            if (!supports(m_format, eDexDataAreas))
                return 0;
            string_face_t* face = nullptr;
            object.as_string_face(face);
            owned<DexPolyLine> area(create_host<DexArea>(false));
            if (area == nullptr)
                return import_no_memory;
            convertFace(static_cast<DexArea*>(area.get()), *face);
            keep_if_stationed(std::move(area), layer);
            return 0;
        }
        case kind_string_super: {
            string_super_t* super = nullptr;
            object.as_string_super(super);
            return super_string(*super, layer);
        }
        case kind_tin: {
            tin_t* tin = nullptr;
            object.as_tin(tin);
            if (tin == nullptr || tin->empty())
                return 0;
            owned<DexSurface> surface = make_owned<DexSurface>();
            if (surface == nullptr)
                return import_no_memory;
            convertTin(surface.get(), *tin);
            m_collected.add(surface.release()); // also a surface cut short by a stop
            return 0;
        }
        default:
            return 0; // interface strings and unknown kinds
        }
    }

private:
    // A line without stations is destroyed with its holder.
    void keep_if_stationed(owned<DexPolyLine> line, DexLayer* layer) {
        if (line->getNumberOfStations() > 0) {
            setObjectLayer(layer, line.get());
            m_collected.add(line.release());
        }
    }

    int line_string(root_12d_t& object, const string_base_t& base, DexLayer* layer) {
        if (base.breakline == 0) {
            if ((m_mask & 8u) == 0)
                return 0;
            string_3d_t* as3d = nullptr;
            object.as_string_3d(as3d);
            if (as3d != nullptr) {
                addDesignPoints(m_collected, *as3d, layer);
                return 0;
            }
            boost::shared_ptr<string_3d_t> carrier = create_string_3d();
            if (!carrier)
                return import_no_memory;
            static_cast<string_base_t&>(*carrier) = base;
            string_2d_t* s2 = nullptr;
            string_4d_t* s4 = nullptr;
            string_polyline_t* poly = nullptr;
            object.as_string_2d(s2);
            object.as_string_4d(s4);
            object.as_string_polyline(poly);
            if (s2)
                pointsFrom2d(*carrier, s2->data, s2->z);
            else if (s4)
                pointsFrom4d(*carrier, s4->data);
            else if (poly)
                pointsFromPolyline(*carrier, poly->data);
            addDesignPoints(m_collected, *carrier, layer);
            return 0;
        }
        owned<DexPolyLine> line = make_owned<DexPolyLine>(false);
        if (line == nullptr)
            return import_no_memory;
        string_2d_t* s2 = nullptr;
        string_3d_t* s3 = nullptr;
        string_4d_t* s4 = nullptr;
        string_polyline_t* poly = nullptr;
        object.as_string_2d(s2);
        object.as_string_3d(s3);
        object.as_string_4d(s4);
        object.as_string_polyline(poly);
        if (s2)
            convert2d(line.get(), *s2);
        else if (s3)
            convert3d(line.get(), *s3);
        else if (s4)
            convert4d(line.get(), *s4);
        else if (poly)
            convertPolyline(line.get(), *poly);
        keep_if_stationed(std::move(line), layer);
        return 0;
    }

    int alignment_string(const string_alignment_t& string) {
        owned<DexAlignment> alignment = make_owned<DexAlignment>();
        if (alignment == nullptr)
            return import_no_memory;
        convertAlignment(alignment.get(), string);
        IDexAlignmentPart* horizontal = alignment->getAlignmentPart(0);
        IDexAlignmentPart* vertical = alignment->getAlignmentPart(1);
        if (horizontal == nullptr) {
            if (vertical != nullptr)
                brv_logging::brv_err_log(k_source, 1409, "");
            return 0;
        }
        DexAlignmentPartsDictionary* parts = m_data.getIEAlignmentPartsDictionary();
        if (parts != nullptr) {
            parts->addAlignmentPart(horizontal);
            if (vertical != nullptr)
                parts->addAlignmentPart(vertical);
        }
        m_collected.add(alignment.release());
        return 0;
    }

    int super_string(const string_super_t& string, DexLayer* layer) {
        const std::int32_t segments = classifySuperString(string).second;
        if (segments == 2)
            return super_alignment(string);
        if (segments != 0 && segments != 1)
            return 0;
        if (string.breakline == 0) {
            if ((m_mask & 8u) == 0)
                return 0;
            string_3d_t points;
            static_cast<string_base_t&>(points) = string;
            superDataTo3d(points, string.data);
            addDesignPoints(m_collected, points, layer);
            return 0;
        }
        const bool filled = static_cast<bool>(string.solid_fill);
        if (!m_format.isDataTypeSupported(eDexDataAll) &&
            !m_format.isDataTypeSupported(filled ? eDexDataAreas : eDexDataLines))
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
        if (!supports(m_format, eDexDataAlignments))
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
        if (DexAlignmentPartsDictionary* parts = m_data.getIEAlignmentPartsDictionary())
            parts->addAlignmentPart(part.get());
        alignment->setAlignmentPart(part.release());
        m_collected.add(alignment.release());
        return 0;
    }

    DexData& m_data;
    const DexFormat& m_format;
    std::uint32_t m_mask;
    CollectedObjects& m_collected;
};
} // namespace

CollectedObjects::~CollectedObjects() {
    for (auto& i : m_items) {
        delete i.object;
        delete i.surface;
        delete i.alignment;
    }
}

// The list takes each object over at once: when it cannot grow, the object
// is destroyed before the exception goes on.
void CollectedObjects::add(DexObject* object) {
    owned<DexObject> held(object);
    m_items.push_back({kind::drawable, object, nullptr, nullptr});
    held.release();
}

void CollectedObjects::add(DexSurface* surface) {
    owned<DexSurface> held(surface);
    m_items.push_back({kind::surface, nullptr, surface, nullptr});
    held.release();
}

void CollectedObjects::add(DexAlignment* alignment) {
    owned<DexAlignment> held(alignment);
    m_items.push_back({kind::alignment, nullptr, nullptr, alignment});
    held.release();
}

void addToDataset(CollectedObjects& collected, DexDataset* dataset) {
    // The dataset takes over each object as it is added; the list lets go of
    // it at the same moment, so an exception cannot destroy a held object.
    for (auto& i : collected.m_items) {
        switch (i.what) {
        case CollectedObjects::kind::drawable:
            if (i.object)
                dataset->add(i.object);
            else
                brv_logging::brv_err_log(k_source, 81, "");
            i.object = nullptr;
            break;
        case CollectedObjects::kind::surface:
            if (i.surface)
                dataset->add(i.surface);
            else
                brv_logging::brv_err_log(k_source, 86, "");
            i.surface = nullptr;
            break;
        case CollectedObjects::kind::alignment:
            if (i.alignment)
                dataset->add(i.alignment);
            else
                brv_logging::brv_err_log(k_source, 91, "");
            i.alignment = nullptr;
            break;
        }
    }
    collected.m_items.clear();
}

void setObjectLayer(DexLayer* layer, DexObject* object) {
    if (layer != nullptr && object != nullptr)
        object->setLayer(layer, false);
}

void addDesignPoints(CollectedObjects& collected, const string_3d_t& string, DexLayer* layer) {
    const bool rgb = colour_kind(string.colour) == vk_rgb;
    const std::string stem = string.name.empty() ? std::string("Pos") : string.name;
    std::size_t n = 0;
    for (const point_3d_t& p : string.data) {
        ++n;
        owned<DexDesignPoint> point = make_owned<DexDesignPoint>();
        if (point == nullptr)
            continue;
        CBrvStringW name(stem.c_str(), brv_text::CP_DEFAULT);
        name += L"_";
        name += std::to_wstring(n).c_str();
        point->setName(name);
        point->setCoords(p.y, p.x, p.z ? *p.z : 0.0);
        if (!p.z)
            point->getStation().setHeightUndefined();
        if (rgb) {
            if (owned<DexDrawLineProperties> properties = make_owned<DexDrawLineProperties>()) {
                properties->setColor(hostColor(string.colour));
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

int C12DAImporter::import(int& failure) {
    if (DexData::stopProcess_)
        return import_stopped;
    if (m_pData == nullptr || m_pFormat == nullptr)
        return import_nothing;
    const std::uint32_t mask = wanted_types(*m_pFormat);
    if (mask == 0)
        return import_nothing;
    std::vector<boost::shared_ptr<root_12d_t>> objects;
    // Where a refused file stopped, and each list cut short, go to the log.
    std::vector<read_notice_t> notices;
    const bool read = read_12d_file(m_path.m_pszData, &mask, objects, notices);
    log_read_notices(notices);
    if (!read)
        return import_read_failed;
    failure = import_no_memory;
    if (objects.empty())
        return import_nothing;
    CollectedObjects collected;
    object_converter converter(*m_pData, *m_pFormat, mask, collected);
    for (auto& object : objects) {
        if (DexData::stopProcess_)
            return import_stopped;
        const int result = converter.convert(*object);
        // The host objects hold copies of what they took from it: the parsed
        // object goes at once, so the parsed file and the host objects made
        // of it are never held whole at the same time.
        object.reset();
        if (result != 0)
            return result;
    }
    objects.clear();
    if (collected.empty())
        return import_nothing;
    addToDataset(collected, m_pData->getCurDataset());
    return import_done;
}

} // namespace brv::ie
