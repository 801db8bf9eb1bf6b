# The batch library's targets: the kernel objects per instruction set, the
# dispatcher (vorquen_batch_objects), both as vorquen_batch_static for the
# tests and bindings, and the shared library VorquenBatch.
# Not on Windows: GCC keeps 16-byte stack alignment there and spills AVX
# registers with aligned moves all the same (GCC bug 54412), so the AVX
# kernels could crash; Windows builds take the per-point loop, the same
# bits.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND
   CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT WIN32)
  set(VORQUEN_BATCH_X86_64 ON)
  # AVX-512 and AVX2, each with its flags (src/compiler_flags.mk).
  set(VORQUEN_BATCH_ISAS ${VORQUEN_FLAGS_KERNEL_ISAS_X86_64})
else()
  # Elsewhere the per-point functions in a loop: without gathers from the
  # sine table (SSE2, NEON) the compiler keeps the kernel scalar, and the
  # branch-free kernel computes more than the per-point code.
  set(VORQUEN_BATCH_X86_64 OFF)
  set(VORQUEN_BATCH_ISAS)
endif()

set(VORQUEN_BATCH_KERNEL_OBJECTS)
foreach(isa IN LISTS VORQUEN_BATCH_ISAS)
  add_library(vorquen_batch_${isa} OBJECT src/batch_kernel.cpp
                                        src/datum_kernel.cpp)
  target_compile_definitions(vorquen_batch_${isa} PRIVATE
    VORQUEN_BATCH_ISA=${isa})
  list(APPEND VORQUEN_BATCH_KERNEL_OBJECTS $<TARGET_OBJECTS:vorquen_batch_${isa}>)
endforeach()

# The extended library's per-point code: the batch dispatcher and the
# datum step with its arctangent, and its version.
add_library(vorquen_batch_objects OBJECT
  src/batch.cpp src/batch_version.cpp src/arctangent.cpp src/datum.cpp
  src/datum_batch.cpp src/datum_operations.cpp src/datum_api.cpp)
list(TRANSFORM VORQUEN_BATCH_ISAS PREPEND vorquen_batch_
     OUTPUT_VARIABLE VORQUEN_BATCH_KERNEL_TARGETS)
foreach(target vorquen_batch_objects ${VORQUEN_BATCH_KERNEL_TARGETS})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)
  target_compile_features(${target} PRIVATE cxx_std_17)
  target_compile_definitions(${target} PRIVATE VORQUEN_BUILDING
                                               VORQUEN_BATCH_BUILDING)
  vorquen_exact_numerics(${target})
  vorquen_warnings(${target})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endforeach()
foreach(isa IN LISTS VORQUEN_BATCH_ISAS)
  # The kernels' optimization and instruction set, after the numerics
  # flags (src/compiler_flags.mk says why).
  target_compile_options(vorquen_batch_${isa} PRIVATE
    ${VORQUEN_FLAGS_KERNEL} ${VORQUEN_FLAGS_KERNEL_${isa}})
endforeach()
if(VORQUEN_BATCH_X86_64)
  target_compile_definitions(vorquen_batch_objects PRIVATE VORQUEN_BATCH_X86_64)
endif()
target_compile_definitions(vorquen_batch_objects PRIVATE
  VORQUEN_VERSION_TEXT="${PROJECT_VERSION}")
# The batch code as a static library of position-independent objects, for
# the tests and the bindings, which also link the library's own objects.
add_library(vorquen_batch_static STATIC
  $<TARGET_OBJECTS:vorquen_batch_objects> ${VORQUEN_BATCH_KERNEL_OBJECTS})
target_include_directories(vorquen_batch_static PUBLIC
  ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)

if(WIN32)
  # The library's objects once more without their dllexport marks
  # (VORQUEN_STATIC): VorquenBatch.dll exports its own functions only, and
  # vLBToXY and vXYToLB stay Vorquen.dll's.
  get_target_property(vorquen_sources vorquen_objects SOURCES)
  add_library(vorquen_objects_unexported OBJECT ${vorquen_sources})
  target_include_directories(vorquen_objects_unexported PRIVATE
    ${PROJECT_SOURCE_DIR}/include)
  target_compile_features(vorquen_objects_unexported PRIVATE cxx_std_17)
  target_compile_definitions(vorquen_objects_unexported PRIVATE VORQUEN_STATIC)
  vorquen_exact_numerics(vorquen_objects_unexported)
  vorquen_warnings(vorquen_objects_unexported)
  set(vorquen_batch_library_objects $<TARGET_OBJECTS:vorquen_objects_unexported>)
else()
  set(vorquen_batch_library_objects $<TARGET_OBJECTS:vorquen_objects>)
endif()
add_library(VorquenBatch SHARED
  $<TARGET_OBJECTS:vorquen_batch_objects> ${VORQUEN_BATCH_KERNEL_OBJECTS}
  ${vorquen_batch_library_objects})
add_library(Vorquen::VorquenBatch ALIAS VorquenBatch)
target_include_directories(VorquenBatch PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set_target_properties(VorquenBatch PROPERTIES
  LINKER_LANGUAGE CXX
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  PUBLIC_HEADER "include/vorquen_batch.h;include/vorquen_datum.h")
if(WIN32)
  # VorquenBatch.dll, exporting what its header marks (dllexport) and no
  # runtime DLLs beyond the system's.
  set_target_properties(VorquenBatch PROPERTIES PREFIX "")
  vorquen_static_runtime(VorquenBatch)
else()
  # Exactly the batch functions in the dynamic symbol table.
  target_link_options(VorquenBatch PRIVATE
    "LINKER:--version-script=${PROJECT_SOURCE_DIR}/src/vorquen_batch.map")
  set_property(TARGET VorquenBatch APPEND PROPERTY LINK_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/vorquen_batch.map")
  target_link_libraries(VorquenBatch PRIVATE m)
endif()

install(TARGETS VorquenBatch EXPORT VorquenTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
