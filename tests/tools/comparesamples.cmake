# Runs the sampler and fails when its output differs from the committed fixture.
execute_process(COMMAND ${SAMPLER} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "qtsampler failed (${rc})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${FIXTURE} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${FIXTURE} is out of date with the model: rebuild it with the target update_qtsamples and review the change")
endif()
