target_link_libraries(${test} PRIVATE linker_qrxar linker_qrxdf)
