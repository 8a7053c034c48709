# The image print's caller side against its plain reference, self-timed: built
# in the Linux tree and in the Windows tree (run there under Wine), where
# Google Benchmark is not available.
add_executable(bitmap_bench ${CMAKE_CURRENT_LIST_DIR}/bitmap_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bitmap_reference.cpp)
target_link_libraries(bitmap_bench PRIVATE kestrune_core)
# The JPEG path beside the system decoder alone, in both trees like bitmap_bench.
add_executable(jpeg_path_bench ${CMAKE_CURRENT_LIST_DIR}/jpeg_path_bench.cpp)
target_link_libraries(jpeg_path_bench PRIVATE kestrune_core)
