# The game's sounds are made by our own synthesiser (tools/soundgen) at build
# time: two short effects stay WAV; the longer effects and the two looping tunes
# (scores in assets/music/) are encoded to MP3 with LAME. Same bytes every run.
file(GLOB SOUNDGEN_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/soundgen/*.cpp)
add_executable(soundgen ${SOUNDGEN_SOURCES})
# Synthesis is per-sample work; keep it quick even in debug builds.
target_compile_options(soundgen PRIVATE -O2)

find_program(CUBETUMBLE_LAME lame)
if(NOT CUBETUMBLE_LAME)
  message(FATAL_ERROR "The 'lame' MP3 encoder is needed to build the game's sounds; "
                      "run scripts/install-deps.sh (or: apt-get install lame).")
endif()
# Constant bit rate and no ID3 tags: nothing varies between runs, and every frame has
# the same size, so a file's length tells its duration.
set(CUBETUMBLE_LAME_FLAGS --quiet --cbr -b 128)

set(CUBETUMBLE_SOUNDS_DIR ${CUBETUMBLE_RESOURCES_DIR}/sounds)
# (Not build/soundgen: that is the tool itself.)
set(CUBETUMBLE_SOUNDS_WORK_DIR ${PROJECT_BINARY_DIR}/sound_wavs)
set(CUBETUMBLE_SOUND_OUTPUTS)

# soundgen writes a WAV; mp3 = ON has it encoded into the resources, otherwise the
# WAV itself is the resource. Arguments after the output name go to soundgen.
function(cubetumble_sound name mp3 comment)
  if(mp3)
    set(wav ${CUBETUMBLE_SOUNDS_WORK_DIR}/${name}.wav)
    set(out ${CUBETUMBLE_SOUNDS_DIR}/${name}.mp3)
    set(encode COMMAND ${CUBETUMBLE_LAME} ${CUBETUMBLE_LAME_FLAGS} ${wav} ${out})
  else()
    set(wav ${CUBETUMBLE_SOUNDS_DIR}/${name}.wav)
    set(out ${wav})
    set(encode)
  endif()
  set(score)
  if(ARGV3 STREQUAL "music")
    set(score ${ARGV4})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CUBETUMBLE_SOUNDS_DIR} ${CUBETUMBLE_SOUNDS_WORK_DIR}
    COMMAND soundgen ${ARGN} ${wav}
    ${encode}
    DEPENDS soundgen ${score}
    COMMENT "${comment}"
    VERBATIM)
  set(CUBETUMBLE_SOUND_OUTPUTS ${CUBETUMBLE_SOUND_OUTPUTS} ${out} PARENT_SCOPE)
endfunction()

cubetumble_sound(effect_button OFF "Synthesising the button click" effect button)
cubetumble_sound(effect_move OFF "Synthesising the move tick" effect move)
cubetumble_sound(effect_down ON "Synthesising the drop thud" effect down)
cubetumble_sound(effect_clear ON "Synthesising the row-clear sparkle" effect clear)
cubetumble_sound(effect_fail ON "Synthesising the game-over phrase" effect fail)
cubetumble_sound(bgm_menu ON "Playing the menu tune" music ${PROJECT_SOURCE_DIR}/assets/music/bgm_menu.txt)
cubetumble_sound(bgm_game ON "Playing the game tune" music ${PROJECT_SOURCE_DIR}/assets/music/bgm_game.txt)

add_custom_target(sounds DEPENDS ${CUBETUMBLE_SOUND_OUTPUTS})
add_dependencies(resources sounds)
