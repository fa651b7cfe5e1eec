; What a player would otherwise run: a DOS program in the game's video mode
; that polls the keyboard through the BIOS in a loop, as the care loop does,
; until ESC. Run in DOSBox beside the game to compare what idling costs.
;
;   nasm -f bin -o POLL13H.COM poll13h.asm
        cpu     8086
        org     100h

start:
        mov     ax, 0013h               ; 320x200, 256 colours
        int     10h

        ; A picture: 200 rows, each in the colour of its row number, with a
        ; white frame, so that a glance shows the mode is set.
        mov     ax, 0A000h
        mov     es, ax
        xor     di, di
        xor     dx, dx                  ; row
row:
        mov     al, dl
        mov     cx, 320
        cld
        rep     stosb
        inc     dx
        cmp     dx, 200
        jb      row

        mov     al, 15
        xor     di, di                  ; top and bottom lines
        mov     cx, 320
        rep     stosb
        mov     di, 199 * 320
        mov     cx, 320
        rep     stosb
        xor     di, di                  ; left and right columns
        mov     cx, 200
sides:
        mov     [es:di], al
        mov     [es:di + 319], al
        add     di, 320
        loop    sides

poll:
        mov     ah, 01h                 ; a key waiting? (never blocks)
        int     16h
        jz      poll
        xor     ah, ah                  ; take it
        int     16h
        cmp     al, 27                  ; ESC ends
        jne     poll

        mov     ax, 0003h               ; back to text mode
        int     10h
        mov     ax, 4C00h
        int     21h
