/*
 * Finds nan and infinite numbers in a parsed string and words the finding as a message. For point
 * lists, super strings and alignments, a cheap yes-or-no pass runs first; only on a yes does a
 * checker walk the values again to name the first bad plan value and count the heights. Arcs and
 * circles go straight to a checker. The checker keeps the first bad plan value it meets, so the
 * order of calls decides which one check_message names. Both passes must look at the same values
 * under the same flags, because what the quick pass misses never reaches the slow one.
 */
#include "plugin/ImportChecks.h"

#include "parser/geometry_data.h"
#include "parser/super_data.h"

#include <boost/variant/get.hpp>

#include <cmath>

namespace brv::ie {

namespace {

bool bad(double v) {
    return !std::isfinite(v);
}

// An absent value is not bad: it stands for no height, which the import accepts.
bool bad(const boost::optional<double>& v) {
    return v && !std::isfinite(*v);
}

// The quick pass: any value that is not finite, with no branch a point.
bool any_bad(const point_2d_t& p, bool) {
    // The single | evaluates both sides whatever the first one gives; || would bring back a branch
    // for each coordinate.
    return bad(p.x) | bad(p.y);
}
bool any_bad(const point_3d_t& p, bool) {
    return bad(p.x) | bad(p.y) | bad(p.z);
}
bool any_bad(const point_4d_t& p, bool) {
    return bad(p.x) | bad(p.y) | bad(p.z);
}
bool any_bad(const polyline_vertex_t& p, bool radii) {
    // With `radii` false the & discards the radius's verdict, so a nan radius does not count where
    // radii are not used.
    return bad(p.x) | bad(p.y) | bad(p.z) | (radii & bad(p.radius));
}

// The call inside the loop resolves to the overload for the point type, since a non-template match
// wins over this template. There is no early exit, and an empty list gives false.
template <class List> bool any_bad(const List& points, bool radii) {
    bool found = false;
    for (const auto& p : points)
        found |= any_bad(p, radii);
    return found;
}

// The slow pass: the first plan value that is not finite, and the heights.
class checker {
public:
    void plan(const char* what, double v) {
        // Later bad values are ignored: x = nan followed by y = inf reports x. `what` is kept as a
        // pointer, so it must outlive the result, as the string literals passed here do.
        if (m_result.plan == nullptr && bad(v)) {
            m_result.plan = what;
            m_result.plan_value = v;
        }
    }
    void plan(const char* what, const boost::optional<double>& v) {
        if (v)
            plan(what, *v);
    }
    void height(const boost::optional<double>& z) {
        if (!z)
            return;
        // Counted before the test, so finite heights are in the total and absent ones are not.
        // Heights 5, nan, inf give heights 3, bad_heights 2 and height_value nan, as the
        // post-increment yields 0 only at the first bad one.
        ++m_result.heights;
        if (bad(*z) && m_result.bad_heights++ == 0)
            m_result.height_value = *z;
    }
    void single_height(const char* what, const boost::optional<double>& z) {
        height(z);
        // Set even when the height is finite or absent; check_message reads it only when
        // bad_heights is above 0.
        m_result.single = what;
    }

    void point(const point_2d_t& p, bool) {
        plan("a vertex's x", p.x);
        plan("a vertex's y", p.y);
    }
    void point(const point_3d_t& p, bool) {
        plan("a vertex's x", p.x);
        plan("a vertex's y", p.y);
        height(p.z);
    }
    void point(const point_4d_t& p, bool) {
        plan("a vertex's x", p.x);
        plan("a vertex's y", p.y);
        height(p.z);
    }
    void point(const polyline_vertex_t& p, bool radii) {
        plan("a vertex's x", p.x);
        plan("a vertex's y", p.y);
        if (radii)
            plan("a vertex's radius", p.radius);
        height(p.z);
    }
    template <class List> void points(const List& list, bool radii) {
        for (const auto& p : list)
            point(p, radii);
    }

    void element(const geometry_data_t::element_base_t* element) {
        if (element == nullptr)
            return;
        // The static_casts check nothing at run time, so each case must name the class that
        // reports that kind id. Null elements and other kinds add nothing to the result.
        switch (element->kind_id()) {
        case 1:
            plan("an arc element's radius",
                 static_cast<const geometry_data_t::arc_t&>(*element).radius);
            break;
        case 2: {
            const auto& p = static_cast<const geometry_data_t::parabola_t&>(*element);
            plan("a parabola element's chainage", p.chainage);
            plan("a parabola element's height", p.height);
            break;
        }
        case 3: {
            const auto& s = static_cast<const geometry_data_t::spiral_t&>(*element);
            plan("a spiral element's l1", s.l1);
            plan("a spiral element's r1", s.r1);
            plan("a spiral element's a1", s.a1);
            plan("a spiral element's l2", s.l2);
            plan("a spiral element's r2", s.r2);
            plan("a spiral element's a2", s.a2);
            break;
        }
        default:
            break;
        }
    }

    // The points of a super string's data_2d or data_3d and their segments.
    template <class Data> void super_data(const Data& data, bool radii, bool heights) {
        // Vertices come before radii and geometry, so a bad vertex is the one named when both are
        // bad. The segments are a variant, so at most one of the two lookups below finds
        // something.
        for (const auto& p : data.points) {
            plan("a vertex's x", p.x);
            plan("a vertex's y", p.y);
        }
        if (const auto* arcs = boost::get<super_arcs_t>(&data.segments); arcs && radii)
            for (double r : arcs->radius_data)
                plan("a radius", r);
        if (const auto* geometry = boost::get<geometry_data_t>(&data.segments))
            for (const auto& e : geometry->elements)
                element(e.get());
        if (heights)
            super_heights(data);
    }

    value_check_t result() const { return m_result; }

private:
    // A data_2d has one height shared by its points, so it is counted once and named; a data_3d
    // counts a height for each point that has one.
    void super_heights(const super_data_2d_t& data) { single_height("the height", data.z); }
    void super_heights(const super_data_3d_t& data) {
        for (const point_3d_t& p : data.points)
            height(p.z);
    }

    value_check_t m_result;
};

template <class List> value_check_t check_points(const List& points, bool radii) {
    // The result returned here is clean but uncounted: its `heights` stays 0 even when the points
    // do have heights.
    if (!any_bad(points, radii))
        return {};
    checker c;
    c.points(points, radii);
    return c.result();
}

bool points_bad(const super_data_2d_t& data, bool heights) {
    return any_bad(data.points, false) | (heights && bad(data.z));
}

bool points_bad(const super_data_3d_t& data, bool heights) {
    bool found = false;
    // The generic any_bad would always test z; this loop can leave the heights out, as an
    // alignment needs.
    for (const point_3d_t& p : data.points)
        found |= bad(p.x) | bad(p.y) | (heights & bad(p.z));
    return found;
}

// The quick pass over a super string's data_2d or data_3d; geometry data are
// few and always looked at by the slow pass.
template <class Data> bool super_data_bad(const Data& data, bool radii, bool heights) {
    bool found = points_bad(data, heights);
    const auto* arcs = boost::get<super_arcs_t>(&data.segments);
    if (arcs && radii)
        for (double r : arcs->radius_data)
            found |= bad(r);
    // True means "look closer", not "bad": geometry segments give true even when all their numbers
    // are finite, and the slow pass may then still return a clean check.
    return found || boost::get<geometry_data_t>(&data.segments) != nullptr;
}

template <class Data> value_check_t check_super_data(const Data& data, bool radii, bool heights) {
    if (!super_data_bad(data, radii, heights))
        return {};
    checker c;
    c.super_data(data, radii, heights);
    return c.result();
}

} // namespace

std::string non_finite_text(double value) {
    // nan has to be tested first: it compares false with 0.0 and would come out as "inf". The
    // value must already be known as non-finite, since 1.0 would also give "inf".
    if (std::isnan(value))
        return "nan";
    return value < 0.0 ? "-inf" : "inf";
}

std::string check_message(const value_check_t& check, const std::string& label) {
    // A bad plan value hides any bad heights, because the object is not imported at all. Without
    // one, 2 bad heights among 5 read "2 of 5 heights are not finite", while a named single height
    // is reported without counts.
    if (check.plan != nullptr)
        return label + ": not imported: " + check.plan + " is " + non_finite_text(check.plan_value);
    if (check.bad_heights == 0)
        return {};
    if (check.single != nullptr)
        return label + ": " + check.single + " is " + non_finite_text(check.height_value) +
               ": imported as no height";
    return label + ": " + std::to_string(check.bad_heights) + " of " +
           std::to_string(check.heights) + " heights are not finite (the first is " +
           non_finite_text(check.height_value) + "): imported as no height";
}

value_check_t check_values(const string_2d_t& string) {
    // The height belongs to the string and not to its points, so the point list's pass cannot see
    // it and it is tested beside it.
    if (!any_bad(string.data, false) && !bad(string.z))
        return {};
    checker c;
    c.points(string.data, false);
    c.single_height("the height", string.z);
    return c.result();
}

// Reached from the inline check in the header once that has found something, so no quick pass is
// repeated here.
value_check_t check_points_slowly(const point_3d_list_t& points) {
    // The first plan value and the heights come out the same whether the
    // slow pass takes each point whole or all plan values first.
    checker c;
    c.points(points, false);
    return c.result();
}

value_check_t check_values(const string_3d_t& string) {
    return check_points(string.data, false);
}

value_check_t check_values(const string_4d_t& string) {
    return check_points(string.data, false);
}

value_check_t check_values(const string_polyline_t& string, bool radii) {
    return check_points(string.data, radii);
}

value_check_t check_values(const string_face_t& string) {
    return check_points(string.data, false);
}

value_check_t check_values(const string_arc_t& string) {
    // With only eight numbers there is no quick pass. A bad centre height alone still leaves the
    // arc importable.
    checker c;
    c.plan("the centre's x", string.xcentre);
    c.plan("the centre's y", string.ycentre);
    c.plan("the start point's x", string.xstart);
    c.plan("the start point's y", string.ystart);
    c.plan("the end point's x", string.xend);
    c.plan("the end point's y", string.yend);
    c.plan("the radius", string.radius);
    c.single_height("the centre's height", string.zcentre);
    return c.result();
}

value_check_t check_values(const string_circle_t& string) {
    checker c;
    c.plan("the centre's x", string.xcentre);
    c.plan("the centre's y", string.ycentre);
    c.plan("the radius", string.radius);
    c.single_height("the centre's height", string.zcentre);
    return c.result();
}

value_check_t check_values(const string_alignment_t& string) {
    // This test and the calls below must list the same fields: one added only to the calls would
    // go unnoticed whenever the rest are finite.
    bool found = bad(string.chainage);
    for (const hip_t& h : string.hipdata)
        found |= bad(h.x) | bad(h.y) | bad(h.radius) | bad(h.spil1) | bad(h.spil2);
    for (const vip_t& v : string.vipdata)
        found |= bad(v.chainage) | bad(v.height) | bad(v.value);
    if (!found)
        return {};
    checker c;
    c.plan("the chainage", string.chainage);
    for (const hip_t& h : string.hipdata) {
        c.plan("an intersection point's x", h.x);
        c.plan("an intersection point's y", h.y);
        c.plan("an intersection point's radius", h.radius);
        c.plan("an intersection point's first spiral length", h.spil1);
        c.plan("an intersection point's second spiral length", h.spil2);
    }
    for (const vip_t& v : string.vipdata) {
        c.plan("a vertical intersection point's chainage", v.chainage);
        // Goes through plan and not height, so a bad value here keeps the whole alignment out
        // instead of being imported as no height.
        c.plan("a vertical intersection point's height", v.height);
        c.plan("a vertical intersection point's value", v.value);
    }
    return c.result();
}

value_check_t check_values(const string_super_t& string, bool radii, bool heights) {
    if (const auto* d2 = boost::get<super_data_2d_t>(&string.data))
        return check_super_data(*d2, radii, heights);
    if (const auto* d3 = boost::get<super_data_3d_t>(&string.data))
        return check_super_data(*d3, radii, heights);
    if (const auto* dv = boost::get<super_data_polyline_t>(&string.data))
        return check_points(dv->vertices, radii);
    // A super string holding none of the three kinds of data has no numbers to test and counts as
    // clean.
    return {};
}

} // namespace brv::ie
