# The image print's caller side against its plain reference, self-timed: built
# in the Linux tree and in the Windows tree (run there under Wine), where
# Google Benchmark is not available.
# The library's share runs on kestrune_bitmap alone (picture_blocks.cpp);
# PrintBitmapFile's own figure needs the printer too.
add_executable(bitmap_bench ${CMAKE_CURRENT_LIST_DIR}/bitmap_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_reference.cpp ${CMAKE_CURRENT_LIST_DIR}/picture_blocks.cpp)
target_link_libraries(bitmap_bench PRIVATE kestrune_core)
# The JPEG path beside the system decoder alone, in both trees like
# bitmap_bench, on the image library alone.
add_executable(jpeg_path_bench ${CMAKE_CURRENT_LIST_DIR}/jpeg_path_bench.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_blocks.cpp)
target_link_libraries(jpeg_path_bench PRIVATE kestrune_bitmap)
