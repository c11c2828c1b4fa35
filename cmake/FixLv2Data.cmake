# Mends two things JUCE 7.0.5's LV2 client writes into the bundle's dsp.ttl, and names the plug-in:
# - the scale points of a choice parameter as normalised values (0, 0.5, 1) while the parameter
#   declares its plain range (0..2): hosts would label and set the wrong choice. Choice parameters
#   count 0, 1, 2..., so each point's value becomes its index;
# - the maker's e-mail as "foaf:mbox <>" when there is none: an empty relative address that LV2
#   hosts read as the data file's own path. The line goes.
# - the name is the product's, the same for every plug-in built from the shared code: each bundle
#   gets its own (NAME).
# Usage: cmake -DTTL=path/to/dsp.ttl -DNAME=name -P FixLv2Data.cmake
file(READ "${TTL}" text)
string(REGEX REPLACE "\tdoap:name \"[^\"]*\" ;" "\tdoap:name \"${NAME}\" ;" text "${text}")
string(REPLACE "\t\tfoaf:mbox <> ;\n" "" text "${text}")
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "\n\n" ";" blocks "${text}")

set(fixed "")
foreach(block IN LISTS blocks)
    if(block MATCHES "lv2:enumeration" AND block MATCHES "lv2:minimum 0 <semicolon>" AND block MATCHES "lv2:maximum ([0-9]+)[\t ]")
        set(result "${block}")
        set(index 0)
        string(FIND "${result}" "rdf:value " position)
        while(NOT position EQUAL -1)
            string(SUBSTRING "${result}" 0 ${position} head)
            string(SUBSTRING "${result}" ${position} -1 tail)
            string(REGEX REPLACE "^rdf:value [0-9.e+-]+" "rdf:VALUE ${index}" tail "${tail}")
            set(result "${head}${tail}")
            math(EXPR index "${index} + 1")
            string(FIND "${result}" "rdf:value " position)
        endwhile()
        string(REPLACE "rdf:VALUE " "rdf:value " result "${result}")
        set(block "${result}")
    endif()
    list(APPEND fixed "${block}")
endforeach()

string(REPLACE ";" "\n\n" text "${fixed}")
string(REPLACE "<semicolon>" ";" text "${text}")
file(WRITE "${TTL}" "${text}")
