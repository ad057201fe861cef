# The round trips go through the librarian.
target_link_libraries(${test} PRIVATE rsctools_qrxra)
