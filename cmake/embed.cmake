# vxr4_embed(<target> <symbol> <file>): links the bytes of <file> into <target> as
#   extern "C" const unsigned char <symbol>[];  extern "C" const uint32_t <symbol>Size;
# through the assembler's .incbin, so large blobs cost no compile time. The
# section is the object format's own: ELF on Linux, PE/COFF on Windows, where
# 32-bit C names carry a leading underscore.
if(WIN32)
  set(VXR4_EMBED_SECTION ".section .rdata,\"dr\"")
  set(VXR4_EMBED_TRAILER "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(VXR4_EMBED_PREFIX _)
  endif()
elseif(UNIX)
  set(VXR4_EMBED_SECTION ".section .rodata")
  set(VXR4_EMBED_TRAILER "  .section .note.GNU-stack,\"\",@progbits\n")
  set(VXR4_EMBED_PREFIX "")
endif()

function(vxr4_embed target symbol file)
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.S)
  set(name ${VXR4_EMBED_PREFIX}${symbol})
  file(WRITE ${asm}
"  ${VXR4_EMBED_SECTION}
  .global ${name}
  .balign 16
${name}:
  .incbin \"${file}\"
${name}End:
  .global ${name}Size
  .balign 4
${name}Size:
  .long ${name}End - ${name}
${VXR4_EMBED_TRAILER}")
  set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${file})
  target_sources(${target} PRIVATE ${asm})
endfunction()
