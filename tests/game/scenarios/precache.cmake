# Adds the "precache" scenario's pictures to its stage folder STAGE: 3000
# copies of a small sprite as pictures/p<N>, and the animation
# "anims/pictures" whose frames are all of them.
file(MAKE_DIRECTORY ${STAGE}/pictures)
set(frames)
foreach(i RANGE 2999)
  file(COPY_FILE ${STAGE}/rooms/garden/butterfly1.webp ${STAGE}/pictures/p${i}.webp)
  list(APPEND frames "    {\"name\": \"pictures/p${i}\", \"duration\": 0.1}")
endforeach()
list(JOIN frames ",\n" body)
file(WRITE ${STAGE}/anims/pictures.anm "{\n  \"loop\": false,\n  \"frames\": [\n${body}\n  ]\n}\n")
