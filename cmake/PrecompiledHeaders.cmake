# Precompiled headers, a build-time measure only: each target that uses them
# still includes what it needs. The list holds third-party headers that the
# units of the 12d library, the plug-in and the tests parse again and again
# (the Boost headers of the object model); a list of project headers would
# have to follow every change of them.
set(TWELVED_PCH_HEADERS
    <boost/blank.hpp> <boost/optional.hpp> <boost/shared_ptr.hpp>
    <boost/variant/get.hpp> <boost/variant/variant.hpp> <string> <vector>)
