# vxr4_embed(<target> <symbol> <file>): links the bytes of <file> into <target> as
#   extern "C" const unsigned char <symbol>[];  extern "C" const uint32_t <symbol>Size;
# through the assembler's .incbin, so large blobs cost no compile time.
function(vxr4_embed target symbol file)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.S)
  file(WRITE ${asm}
"  .section .rodata
  .global ${symbol}
  .balign 16
${symbol}:
  .incbin \"${file}\"
${symbol}End:
  .global ${symbol}Size
  .balign 4
${symbol}Size:
  .long ${symbol}End - ${symbol}
  .section .note.GNU-stack,\"\",@progbits
")
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${asm})
endfunction()
