// The object model (kinds, typed views, initial values, the common-part copy)
// and the kind registry with its creation functions.
#include "parser/allocation.h"
#include "parser/objects12d.h"

#include <boost/variant/get.hpp>

#include <brvutils/brv_logging.h>
#include <brvutils/brv_new.h>

#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace {

using namespace brv::ie;
using root_ptr = boost::shared_ptr<root_12d_t>;

// Switches planned allocation failures off when a test ends, also when a failed ASSERT leaves it
// early. Without it the next test's first allocations could fail.
struct allocation_guard {
    ~allocation_guard() { brv_testing::reset_allocation_failures(); }
};

// A colour with nothing set holds the first alternative of its variant, index 0.
bool is_blank(const colour_t& colour) {
    return colour.value.which() == 0;
}
// Date and time are separately optional; a stamp counts as unset when both are missing.
bool is_unset(const timestamp_t& stamp) {
    return !stamp.date && !stamp.time;
}

// ---------------------------------------------------------------------------
// Typed views.

// Each view, run on an object: did it answer with the object itself (true),
// null (false)? Anything else fails the test.
struct view_t {
    // Must match the strings in k_view_cases letter for letter, since expect_views looks the view
    // up by this name.
    const char* name;
    std::function<bool(root_12d_t&)> answers_self;
};

// T is deduced from the view's own parameter, so one template serves views of different classes. A
// view reports through its out argument, which has to be written on either answer.
template <class T> bool answers(root_12d_t& object, void (root_12d_t::*view)(T*&)) {
    // The object's own address is a telling kind of garbage: a view that forgets to write null
    // leaves it in place, and the comparison with dynamic_cast below then fails for an object not
    // of that class.
    T* out = reinterpret_cast<T*>(&object); // garbage to be overwritten
    (object.*view)(out);
    if (out == nullptr)
        return false;
    // dynamic_cast gives the correct address for the object's real class, or null when T is not
    // among its classes, so a wrong cast inside a view is noticed.
    EXPECT_EQ(out, dynamic_cast<T*>(&object)) << "a view answered with another object";
    return true;
}

// The name and the call both come from one argument, so they cannot drift apart: VIEW(as_tin)
// gives the text "as_tin" and a lambda that calls that view.
#define VIEW(v)                                                                                    \
    {                                                                                              \
#v, [](root_12d_t & o) { return answers(o, &root_12d_t::v); }                              \
    }
// The views are tested through this list alone; a new view in root_12d_t goes untested until it is
// added here and to the matching rows of k_view_cases.
const std::vector<view_t> k_views = {VIEW(as_tin),
                                     VIEW(as_string_super),
                                     VIEW(as_string_pipeline),
                                     VIEW(as_string_alignment),
                                     VIEW(as_string_interface),
                                     VIEW(as_string_face),
                                     VIEW(as_string_polyline),
                                     VIEW(as_string_pipe),
                                     VIEW(as_string_feature),
                                     VIEW(as_string_circle),
                                     VIEW(as_string_arc),
                                     VIEW(as_string_4d),
                                     VIEW(as_string_3d),
                                     VIEW(as_string_2d),
                                     VIEW(as_string_base)};
#undef VIEW

// Lists the views that must answer; expect_views takes the absence of a name as a demand for null.
struct view_case {
    std::int32_t kind;
    std::set<std::string> answering; // every other view gives null
};

// Three kinds answer a further view through the class they derive from: a feature (12) is also a
// circle, a pipe (17) also a 3d string and a pipeline (18) also an alignment. A tin (20) is no
// string, so even as_string_base gives null.
const std::vector<view_case> k_view_cases = {
    {7, {"as_string_2d", "as_string_base"}},
    {8, {"as_string_3d", "as_string_base"}},
    {9, {"as_string_4d", "as_string_base"}},
    {10, {"as_string_arc", "as_string_base"}},
    {11, {"as_string_circle", "as_string_base"}},
    {12, {"as_string_feature", "as_string_circle", "as_string_base"}},
    {13, {"as_string_polyline", "as_string_base"}},
    {14, {"as_string_alignment", "as_string_base"}},
    {15, {"as_string_face", "as_string_base"}},
    {16, {"as_string_interface", "as_string_base"}},
    {17, {"as_string_pipe", "as_string_3d", "as_string_base"}},
    {18, {"as_string_pipeline", "as_string_alignment", "as_string_base"}},
    {19, {"as_string_super", "as_string_base"}},
    {20, {"as_tin"}},
};

// Goes over the full list of views, not just the expected ones, so an answer too many fails as
// surely as one missing.
void expect_views(root_12d_t& object, const std::set<std::string>& answering) {
    for (const view_t& view : k_views)
        EXPECT_EQ(view.answers_self(object), answering.count(view.name) == 1)
            << "kind " << object.kind_id() << ", " << view.name;
}

// The objects come from the registry, so this also shows that kinds 7 to 20 have creators and that
// each makes an object with the number asked for.
TEST(ObjectModel, EveryKindAnswersItsNumberAndTheViewsOfItsClasses) {
    for (const view_case& c : k_view_cases) {
        root_ptr object;
        ASSERT_EQ(create_object(c.kind, object), 1) << c.kind;
        ASSERT_TRUE(object);
        EXPECT_EQ(object->kind_id(), c.kind);
        expect_views(*object, c.answering);
    }
}

// The static class the visitor is called with must be the object's own
// class, never a base; an object of no file kind gives the fallback.
TEST(ObjectModel, VisitKindGivesEachKindAsItsOwnClass) {
    // typeid applied to a type, not to an expression, gives the class the visitor was called with
    // and ignores the object's real one. The address can be returned because type_info objects
    // last until the program ends.
    const auto static_class = [](auto& typed) -> const std::type_info* {
        return &typeid(std::remove_reference_t<decltype(typed)>);
    };
    for (const view_case& c : k_view_cases) {
        root_ptr object;
        ASSERT_EQ(create_object(c.kind, object), 1) << c.kind;
        // The null is cast so that the fallback has the same type as the lambda's result.
        const std::type_info* seen =
            visit_kind(*object, static_cast<const std::type_info*>(nullptr), static_class);
        ASSERT_NE(seen, nullptr) << c.kind;
        // typeid on the dereferenced pointer gives the real class. Had kind 12 been visited as a
        // circle, the left side would be string_circle_t and the right side string_feature_t.
        EXPECT_EQ(*seen, typeid(*object)) << c.kind;
    }
    // A bare string_base_t has kind 6, which is not among the kinds visited, so the null fallback
    // must come back.
    string_base_t base;
    EXPECT_EQ(visit_kind(base, static_cast<const std::type_info*>(nullptr), static_class), nullptr);
}

TEST(ObjectModel, TheCommonPartOnItsOwnIsKindSixAndAStringBase) {
    string_base_t base;
    EXPECT_EQ(base.kind_id(), 6);
    expect_views(base, {"as_string_base"});
}

// ---------------------------------------------------------------------------
// Initial values.

void expect_new_common_part(const string_base_t& s) {
    EXPECT_TRUE(s.model.empty());
    EXPECT_TRUE(s.name.empty());
    EXPECT_TRUE(s.style.empty());
    EXPECT_EQ(s.breakline, 1);
    EXPECT_TRUE(is_blank(s.colour));
    EXPECT_EQ(s.closed, 0);
    EXPECT_EQ(s.chainage, 0.0);
    EXPECT_TRUE(is_unset(s.time_created));
    EXPECT_TRUE(is_unset(s.time_updated));
    // The attribute set is not made with the object; the pointer stays empty until somebody
    // assigns a set, so users must test it first.
    EXPECT_FALSE(s.attributes);
}

// Used for the circle and for the feature, which derives from it. The centre's x and y start at 0,
// while zcentre and chord_arc start as absent, which is different from 0.
void expect_new_circle(const string_circle_t& c) {
    expect_new_common_part(c);
    EXPECT_EQ(c.interval, 0.0);
    EXPECT_EQ(c.radius, 0.0);
    EXPECT_EQ(c.xcentre, 0.0);
    EXPECT_EQ(c.ycentre, 0.0);
    EXPECT_FALSE(c.chord_arc);
    EXPECT_FALSE(c.zcentre);
}

// Calls the creation functions directly and not through the registry, which gives typed pointers
// and access to the fields of each class.
TEST(ObjectModel, NewObjectsHoldTheirInitialValues) {
    {
        auto s = create_string_2d();
        expect_new_common_part(*s);
        EXPECT_FALSE(s->z);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_3d();
        expect_new_common_part(*s);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_4d();
        expect_new_common_part(*s);
        // These must be absent, not merely zero: a value that is present makes the condition true
        // even when it holds 0.0.
        EXPECT_FALSE(s->angle || s->offset || s->raise || s->slant || s->x_factor);
        EXPECT_FALSE(s->textstyle);
        EXPECT_FALSE(s->size);
        EXPECT_TRUE(is_blank(s->text_colour));
        EXPECT_EQ(s->justify, 0);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_arc();
        expect_new_common_part(*s);
        EXPECT_EQ(s->radius, 0.0);
        EXPECT_EQ(s->interval, 0.0);
        EXPECT_EQ(s->xcentre + s->ycentre + s->xstart + s->ystart + s->xend + s->yend, 0.0);
        EXPECT_FALSE(s->zcentre || s->zstart || s->zend);
    }
    expect_new_circle(*create_string_circle());
    {
        auto s = create_string_feature();
        EXPECT_EQ(s->kind_id(), 12);
        expect_new_circle(*s);
    }
    {
        auto s = create_string_polyline();
        expect_new_common_part(*s);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_alignment();
        expect_new_common_part(*s);
        // 1 is the id of "clothoid" in the spiral type table, so a new alignment already has a
        // valid type; 0 would be an unknown one.
        EXPECT_EQ(s->spiral_type, 1);
        EXPECT_EQ(s->interval, 0.0);
        EXPECT_TRUE(s->hipdata.empty());
        EXPECT_TRUE(s->vipdata.empty());
    }
    {
        auto s = create_string_pipeline();
        expect_new_common_part(*s);
        EXPECT_EQ(s->spiral_type, 1);
        EXPECT_EQ(s->diameter, 0.0);
        EXPECT_EQ(s->length, 0.0);
    }
    {
        auto s = create_string_face();
        expect_new_common_part(*s);
        EXPECT_EQ(s->hatch_angle, 0.0);
        EXPECT_EQ(s->hatch_distance, 0.0);
        EXPECT_FALSE(s->weight);
        EXPECT_TRUE(is_blank(s->hatch_colour));
        EXPECT_TRUE(is_blank(s->edge_colour));
        EXPECT_EQ(s->fill_mode + s->edge_mode + s->hatch_mode, 0);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_interface();
        expect_new_common_part(*s);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_pipe();
        expect_new_common_part(*s);
        EXPECT_EQ(s->diameter, 0.0);
        EXPECT_TRUE(s->data.empty());
    }
    {
        auto s = create_string_super();
        expect_new_common_part(*s);
        // The points of a super string lie in a variant, and a new object holds its first
        // alternative.
        EXPECT_EQ(s->data.which(), 0);
        EXPECT_FALSE(s->weight);
        EXPECT_FALSE(s->solid_fill);
    }
    {
        // A tin does not share the strings' common part, so its name, times, colour and attributes
        // are checked here one by one.
        auto t = create_tin();
        EXPECT_TRUE(t->name.empty());
        EXPECT_TRUE(is_unset(t->time_created));
        EXPECT_TRUE(is_unset(t->time_updated));
        EXPECT_TRUE(is_blank(t->colour));
        EXPECT_FALSE(t->attributes);
        EXPECT_TRUE(t->points.empty());
        EXPECT_TRUE(t->triangles.empty());
    }
}

// Points do not count. A tin with one point and no triangles is empty, while one with a triangle
// and no points is not, so empty() says nothing about whether the points are there.
TEST(ObjectModel, ATinIsEmptyExactlyWhenItHasNoTriangles) {
    tin_t tin;
    EXPECT_TRUE(tin.empty());
    tin.points.push_back({1.0, 2.0, 3.0});
    EXPECT_TRUE(tin.empty());
    tin.points.clear();
    tin.triangles.push_back({1, 2, 3});
    EXPECT_FALSE(tin.empty());
}

// ---------------------------------------------------------------------------
// The common-part copy.

TEST(CommonPartCopy, CopiesEveryCommonFieldAndSharesTheAttributeSet) {
    // Source and target are of different kinds on purpose: what they share is the common part, so
    // nothing else may cross over.
    string_4d_t source;
    source.model = "m";
    source.name = "n";
    source.style = "s";
    source.breakline = 0;
    source.colour = colour_t(rgb_t(1, 2, 3));
    source.closed = 1;
    source.chainage = 12.5;
    // One stamp gets just a date and the other just a time, so the copy has to carry the missing
    // halves over as missing.
    source.time_created.date = date_t(2020, 1, 2);
    source.time_updated.time = time_of_day_t(3, 4, 5);
    source.attributes = create_attributes();
    source.attributes->values["a"] = std::int32_t(1);
    // A point in the source's own data, which must not reach the target.
    source.data.push_back(point_4d_t());

    string_3d_t target;
    target.data.push_back(point_3d_t(7.0, 8.0));
    // The cast selects the assignment of string_base_t, which sees just the common part of either
    // side. The target's class, and with it kind 8, stays as it is.
    static_cast<string_base_t&>(target) = source;

    EXPECT_EQ(target.kind_id(), 8);
    EXPECT_EQ(target.model, "m");
    EXPECT_EQ(target.name, "n");
    EXPECT_EQ(target.style, "s");
    EXPECT_EQ(target.breakline, 0);
    EXPECT_EQ(boost::get<rgb_t>(target.colour.value), rgb_t(1, 2, 3));
    EXPECT_EQ(target.closed, 1);
    EXPECT_EQ(target.chainage, 12.5);
    ASSERT_TRUE(target.time_created.date);
    EXPECT_EQ(target.time_created.date->day, 2);
    EXPECT_FALSE(target.time_created.time);
    ASSERT_TRUE(target.time_updated.time);
    EXPECT_EQ(target.time_updated.time->second, 5);
    EXPECT_EQ(target.attributes.get(), source.attributes.get()); // shared, not duplicated
    ASSERT_EQ(target.data.size(), 1u);                           // the kind's own fields stay
    EXPECT_EQ(target.data[0].x, 7.0);
}

TEST(CommonPartCopy, TheSharedSetOutlivesTheSourceAndAMissingSetReleasesTheTargets) {
    // A weak pointer watches the set without owning it; an ordinary shared pointer here would keep
    // the set alive and make both checks below meaningless.
    boost::weak_ptr<attributes_t> watched;
    string_3d_t target;
    {
        // The source lives in this inner block only. Once it is gone, the target is the set's last
        // owner.
        auto source = create_string_2d();
        source->attributes = create_attributes();
        watched = source->attributes;
        static_cast<string_base_t&>(target) = *source;
    }
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(target.attributes.get(), watched.lock().get());

    string_polyline_t without_set;
    // Copying from an object without a set empties the target's pointer too and does not keep the
    // old set, so the last owner lets go and the set is destroyed.
    static_cast<string_base_t&>(target) = without_set;
    EXPECT_FALSE(target.attributes);
    EXPECT_TRUE(watched.expired());
}

TEST(CommonPartCopy, AssigningToItselfChangesNothing) {
    string_2d_t s;
    s.name = "keep";
    s.attributes = create_attributes();
    attributes_t* set = s.attributes.get();
    string_base_t& base = s;
    // Assigned through a reference to the same object. If the copy released the target's set
    // before reading the source's, the set would be lost here.
    base = base;
    EXPECT_EQ(s.name, "keep");
    EXPECT_EQ(s.attributes.get(), set);
    // A count of 1 shows that the assignment neither dropped the owner nor left a second one
    // behind.
    EXPECT_EQ(s.attributes.use_count(), 1);
}

// ---------------------------------------------------------------------------
// Creation and ownership.

// Every creation function, seen through the registry's root pointer type.
struct creation_case {
    // The kind the created object must report, also printed to tell which row failed.
    std::int32_t kind;
    std::function<root_ptr()> create;
};

// Converting the typed pointer to root_ptr shares the existing owner count and allocates nothing,
// so the allocation counts below belong to the creation function.
const std::vector<creation_case> k_creations = {
    {7, [] { return root_ptr(create_string_2d()); }},
    {8, [] { return root_ptr(create_string_3d()); }},
    {9, [] { return root_ptr(create_string_4d()); }},
    {10, [] { return root_ptr(create_string_arc()); }},
    {11, [] { return root_ptr(create_string_circle()); }},
    {12, [] { return root_ptr(create_string_feature()); }},
    {13, [] { return root_ptr(create_string_polyline()); }},
    {14, [] { return root_ptr(create_string_alignment()); }},
    {15, [] { return root_ptr(create_string_face()); }},
    {16, [] { return root_ptr(create_string_interface()); }},
    {17, [] { return root_ptr(create_string_pipe()); }},
    {18, [] { return root_ptr(create_string_pipeline()); }},
    {19, [] { return root_ptr(create_string_super()); }},
    {20, [] { return root_ptr(create_tin()); }},
};

TEST(Creation, EachCallMakesOneNewObjectWithOneAllocation) {
    for (const creation_case& c : k_creations) {
        // The counter runs on through the whole program, so only the difference between two
        // readings means anything.
        const std::size_t before = brv_testing::allocation_count();
        root_ptr a = c.create();
        // Read before b is made, so it covers one creation. The object and its owner count must
        // share one block; a separate block for the count would make this 2.
        EXPECT_EQ(brv_testing::allocation_count() - before, 1u) << c.kind;
        root_ptr b = c.create();
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get()) << c.kind;
        EXPECT_EQ(a->kind_id(), c.kind);
    }
}

TEST(Creation, AFailedAllocationGivesAnEmptyPointerAndNoException) {
    allocation_guard guard;
    for (const creation_case& c : k_creations) {
        // Armed anew for each row and made to hit the very first allocation, which is the object's
        // own.
        brv_testing::fail_nth_allocation(1);
        root_ptr object;
        EXPECT_NO_THROW(object = c.create()) << c.kind;
        EXPECT_FALSE(object) << c.kind;
        // Must come before the next creation, which has to succeed.
        brv_testing::reset_allocation_failures();
        EXPECT_TRUE(c.create()) << c.kind; // the next one succeeds again
    }
}

TEST(Creation, TheLastRootOwnerDestroysTheObjectThroughItsOwnClass) {
    // The attribute set is a field of the derived class: it is released only
    // when the derived destructor runs.
    for (const creation_case& c : k_creations) {
        root_ptr object = c.create();
        boost::weak_ptr<attributes_t> watched;
        string_base_t* base = nullptr;
        tin_t* tin = nullptr;
        // Both views are asked and exactly one gives a pointer: base for the strings, tin for kind
        // 20. The conditional below relies on that to reach the right attributes field.
        object->as_string_base(base);
        object->as_tin(tin);
        boost::shared_ptr<attributes_t> set = create_attributes();
        (base ? base->attributes : tin->attributes) = set;
        watched = set;
        // The test's own pointer has to go before the object does. If it stayed, the set would
        // survive the object and the check would fail although the destructor ran.
        set.reset();
        object.reset();
        EXPECT_TRUE(watched.expired()) << c.kind;
    }
}

// A kind whose constructor throws, to drive the path that no real kind takes.
struct throwing_string_t : string_2d_t {
    // Throws after the string_2d_t part has been built, so that part must be destroyed before the
    // memory is given back.
    throwing_string_t() { throw std::runtime_error("constructor"); }
};

TEST(Creation, AConstructorThatThrowsGivesTheMemoryBackAndPassesTheExceptionOn) {
    // The sanitizer build reports the memory if it is not given back.
    for (const bool in_place : {false, true}) {
        // The loop covers both ways of making an object, make_brv_shared and allocate_brv_shared.
        // Either one must allocate once and let the exception through, not turn it into an empty
        // pointer as it does a failed allocation.
        const std::size_t before = brv_testing::allocation_count();
        if (in_place)
            EXPECT_THROW(allocate_brv_shared<throwing_string_t>(), std::runtime_error);
        else
            EXPECT_THROW(make_brv_shared<throwing_string_t>(), std::runtime_error);
        EXPECT_EQ(brv_testing::allocation_count() - before, 1u) << in_place;
    }
}

// Counts the objects alive, to see each destroyed exactly once.
struct counted_string_t : string_2d_t {
    static int alive;
    counted_string_t() { ++alive; }
    // An override of the base's virtual destructor, so the count goes down even when the last
    // owner holds a root_12d_t pointer.
    ~counted_string_t() override { --alive; }
};
int counted_string_t::alive = 0;

TEST(Creation, AnObjectMadeInPlaceHasOneOwnerAndIsDestroyedOnceWithItsLastOwner) {
    boost::shared_ptr<counted_string_t> object = allocate_brv_shared<counted_string_t>();
    ASSERT_TRUE(object);
    EXPECT_EQ(counted_string_t::alive, 1);
    EXPECT_EQ(object.use_count(), 1);
    boost::shared_ptr<root_12d_t> root = object;
    // Does not count as an owner, so the use count below is 2: object and root.
    boost::weak_ptr<root_12d_t> watched = root;
    EXPECT_EQ(object.use_count(), 2);
    // Drops the count from 2 to 1, and the object must stay alive. The reset of root then takes it
    // to 0 and destroys it, which a second destruction would show as -1.
    object.reset();
    EXPECT_EQ(counted_string_t::alive, 1);
    root.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(counted_string_t::alive, 0);
}

// ---------------------------------------------------------------------------
// The registry.

TEST(Registry, KindsWithoutACreatorGiveMinusOneAndLeaveTheOutArgument) {
    // create_object answers 1 for a new object, 0 when the memory ran out and -1 when the kind has
    // no creator. 6 is the number of the bare common part, which cannot be created from the
    // registry.
    for (std::int32_t kind : {0, 1, 5, 6, 21, -1}) {
        // Starts out holding an object, so that an out argument cleared by mistake would be seen.
        root_ptr object = create_string_2d();
        root_12d_t* before = object.get();
        EXPECT_EQ(create_object(kind, object), -1) << kind;
        EXPECT_EQ(object.get(), before) << kind;
    }
}

TEST(Registry, AFailedAllocationGivesZeroAndReleasesWhatTheOutArgumentHeld) {
    allocation_guard guard;
    for (std::int32_t kind = 7; kind <= 20; ++kind) {
        // Has to be made before the failure is armed, or this creation would be the one to fail.
        root_ptr object = create_tin();
        brv_testing::fail_nth_allocation(1);
        EXPECT_EQ(create_object(kind, object), 0) << kind;
        // Unlike the -1 case, a failed creation replaces the old object with an empty pointer, so
        // callers cannot go on with the previous one by accident.
        EXPECT_FALSE(object) << kind;
        brv_testing::reset_allocation_failures();
    }
}

// Counts the calls of counted_2d and is never set back. The refusal test expects 0, so it has to
// run before the tests that really register counted_2d.
int g_counted_calls = 0;
root_ptr counted_2d() {
    ++g_counted_calls;
    return create_string_2d();
}

TEST(Registry, ASecondCreatorIsRefusedAndLoggedAndTheFirstStays) {
    brv_logging::clear_log();
    // Kind 7 already has its creator, so the second is turned away with false and one log record.
    // The checks below compare that record exactly, so a change to what register_creator logs has
    // to be repeated here.
    EXPECT_FALSE(register_creator(7, &counted_2d));
    const auto log = brv_logging::log_records();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].source, "parser/objects12d");
    EXPECT_EQ(log[0].line, 184);
    EXPECT_EQ(log[0].message, "");

    root_ptr object;
    EXPECT_EQ(create_object(7, object), 1);
    // The object alone would not tell the two creators apart, since both make a 2d string; the
    // unchanged counter shows that the first one was used.
    EXPECT_EQ(g_counted_calls, 0);
    EXPECT_EQ(object->kind_id(), 7);
}

// Afterwards kind 7 is served by counted_2d, which still makes a real 2d string, so other tests
// that create kind 7 get the same sort of object.
TEST(Registry, ANullCreatorRemovesTheKind) {
    brv_logging::clear_log();
    EXPECT_TRUE(register_creator(7, nullptr));
    root_ptr object;
    EXPECT_EQ(create_object(7, object), -1);
    EXPECT_FALSE(object);
    // Removing what is not there also counts as success and is not logged, so callers need not ask
    // first.
    EXPECT_TRUE(register_creator(42, nullptr)); // no entry: nothing to remove

    // The kind is free again for a new creator.
    EXPECT_TRUE(register_creator(7, &counted_2d));
    EXPECT_EQ(create_object(7, object), 1);
    EXPECT_EQ(g_counted_calls, 1);
    EXPECT_TRUE(brv_logging::log_records().empty());
}

// Numbers far from the table's, on both sides and at the edges of the small
// numbers looked up by index, are registered, found and removed alike.
TEST(Registry, KindsOfAnyNumberAreFoundAndRemoved) {
    for (const std::int32_t kind : {-100000, -1, 127, 128, 1000, 2147483647}) {
        root_ptr object;
        EXPECT_EQ(create_object(kind, object), -1) << kind;
        EXPECT_TRUE(register_creator(kind, &counted_2d)) << kind;
        // Earlier tests and rounds have already raised the counter, so the call is checked against
        // the value just before it.
        const int calls = g_counted_calls;
        EXPECT_EQ(create_object(kind, object), 1) << kind;
        EXPECT_EQ(g_counted_calls, calls + 1) << kind;
        // Removal leaves the registry as the round found it. Kind -1 in particular must be free
        // again, since another test expects it to have no creator.
        EXPECT_TRUE(register_creator(kind, nullptr)) << kind;
        EXPECT_EQ(create_object(kind, object), -1) << kind;
    }
}

} // namespace
