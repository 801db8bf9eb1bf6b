# The batch library's targets: the kernel objects per instruction set, the
# datum step and the block drivers (vorquen_datum, vorquen_batch), all as vorquen_batch_static for the
# tests and bindings, and the shared library VorquenBatch.
# Not on Windows: GCC keeps 16-byte stack alignment there and spills AVX
# registers with aligned moves all the same (GCC bug 54412), so the AVX
# kernels could crash; Windows builds take the per-point loop, the same
# bits.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND
   CMAKE_SIZEOF_VOID_P EQUAL 8 AND NOT WIN32)
  set(VORQUEN_BATCH_X86_64 ON)
  # AVX-512 and AVX2, each with its flags (src/build.mk).
  set(VORQUEN_BATCH_ISAS ${VORQUEN_FLAGS_KERNEL_ISAS_X86_64})
else()
  # Elsewhere the per-point functions in a loop: without gathers from the
  # sine table (SSE2, NEON) the compiler keeps the kernel scalar, and the
  # branch-free kernel computes more than the per-point code.
  set(VORQUEN_BATCH_X86_64 OFF)
  set(VORQUEN_BATCH_ISAS)
endif()

# batch/kernel/: the kernels, once per instruction set, with the kernels'
# optimization and the instruction set's flags after the numerics flags
# (src/build.mk says why).
set(VORQUEN_BATCH_KERNEL_OBJECTS)
foreach(isa IN LISTS VORQUEN_BATCH_ISAS)
  add_library(vorquen_batch_kernel_${isa} OBJECT ${VORQUEN_SOURCES_BATCH_KERNEL})
  vorquen_layer(vorquen_batch_kernel_${isa})
  target_compile_definitions(vorquen_batch_kernel_${isa} PRIVATE
    VORQUEN_BUILDING VORQUEN_BATCH_BUILDING VORQUEN_BATCH_ISA=${isa})
  target_compile_options(vorquen_batch_kernel_${isa} PRIVATE
    ${VORQUEN_FLAGS_KERNEL} ${VORQUEN_FLAGS_KERNEL_${isa}})
  list(APPEND VORQUEN_BATCH_KERNEL_OBJECTS $<TARGET_OBJECTS:vorquen_batch_kernel_${isa}>)
endforeach()

# datum/: the datum step, its operations table and its C interface.
add_library(vorquen_datum OBJECT ${VORQUEN_SOURCES_DATUM})
vorquen_layer(vorquen_datum)
target_compile_definitions(vorquen_datum PRIVATE VORQUEN_BUILDING VORQUEN_BATCH_BUILDING)
# batch/: the block drivers, which choose a kernel, and the version.
add_library(vorquen_batch OBJECT ${VORQUEN_SOURCES_BATCH})
vorquen_layer(vorquen_batch)
target_compile_definitions(vorquen_batch PRIVATE VORQUEN_BUILDING VORQUEN_BATCH_BUILDING
  VORQUEN_VERSION_TEXT="${PROJECT_VERSION}")
if(VORQUEN_BATCH_X86_64)
  target_compile_definitions(vorquen_batch PRIVATE VORQUEN_BATCH_X86_64)
endif()
# The extended library's code as a static library of position-independent
# objects, for the tests and the bindings, which also link the library's
# own objects.
set(VORQUEN_BATCH_LAYER_OBJECTS $<TARGET_OBJECTS:vorquen_datum>
    $<TARGET_OBJECTS:vorquen_batch> ${VORQUEN_BATCH_KERNEL_OBJECTS})
add_library(vorquen_batch_static STATIC ${VORQUEN_BATCH_LAYER_OBJECTS})
target_include_directories(vorquen_batch_static PUBLIC
  ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(vorquen_batch_static PUBLIC vorquen_numerics)

if(WIN32)
  # The library's objects once more without their dllexport marks
  # (VORQUEN_STATIC): VorquenBatch.dll exports its own functions only, and
  # vLBToXY and vXYToLB stay Vorquen.dll's.
  add_library(vorquen_projection_unexported OBJECT ${VORQUEN_SOURCES_PROJECTION})
  vorquen_layer(vorquen_projection_unexported)
  target_compile_definitions(vorquen_projection_unexported PRIVATE VORQUEN_STATIC)
  set(vorquen_batch_library_objects $<TARGET_OBJECTS:vorquen_projection_unexported>)
else()
  set(vorquen_batch_library_objects $<TARGET_OBJECTS:vorquen_projection>)
endif()
vorquen_shared_library(VorquenBatch
  OBJECTS ${VORQUEN_BATCH_LAYER_OBJECTS} ${vorquen_batch_library_objects}
  PUBLIC_HEADERS vorquen_batch.h vorquen_datum.h)
if(WIN32)
  # VorquenBatch.dll, exporting what its header marks (dllexport) and no
  # runtime DLLs beyond the system's.
  set_target_properties(VorquenBatch PROPERTIES PREFIX "")
  vorquen_static_runtime(VorquenBatch)
else()
  # Exactly the batch functions in the dynamic symbol table.
  target_link_options(VorquenBatch PRIVATE
    "LINKER:--version-script=${PROJECT_SOURCE_DIR}/src/batch/vorquen_batch.map")
  set_property(TARGET VorquenBatch APPEND PROPERTY LINK_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/batch/vorquen_batch.map")
  target_link_libraries(VorquenBatch PRIVATE m)
endif()

install(TARGETS VorquenBatch EXPORT VorquenTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
