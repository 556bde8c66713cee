/* soafftProbeCall: calls a function with its arguments on a stack of a
 * chosen alignment and records what the call left behind: the stack pointer
 * after the return, the callee-saved registers and the flags.
 *
 *   uint32_t soafftProbeCall(ProbeCall *call);   (cdecl; see call_probe.h)
 *
 * Before the call EBX, ESI, EDI and EBP hold known values and the direction
 * flag is clear. The probe's own state lives in static storage, since no
 * register survives a callee that breaks the convention. */

    .data
    .p2align 2
probe_call:      .long 0
probe_saved_esp: .long 0
probe_esp_after: .long 0
probe_flags:     .long 0
probe_ebx:       .long 0
probe_esi:       .long 0
probe_edi:       .long 0
probe_ebp:       .long 0
probe_eax:       .long 0

    .text
    .globl _soafftProbeCall
    .p2align 4
_soafftProbeCall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax             /* call */
    movl %eax, probe_call
    movl %esp, probe_saved_esp

    /* A fresh 16-byte boundary below our frame, 64 bytes of slack, then
     * the padding that gives the callee's entry the wanted alignment. */
    andl $-16, %esp
    subl $64, %esp
    subl 12(%eax), %esp             /* padBytes */
    movl %esp, 16(%eax)             /* espBeforeArguments */

    movl 8(%eax), %ecx              /* argumentCount */
    movl 4(%eax), %edx              /* arguments */
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%edx,%ecx,4)           /* last argument first */
    decl %ecx
    jmp 1b
2:  movl 0(%eax), %eax              /* function */
    movl $0xB1B2B3B4, %ebx
    movl $0x51525354, %esi
    movl $0xD1D2D3D4, %edi
    movl $0xE1E2E3E4, %ebp
    cld
    call *%eax

    movl %esp, probe_esp_after
    movl %eax, probe_eax
    movl %ebx, probe_ebx
    movl %esi, probe_esi
    movl %edi, probe_edi
    movl %ebp, probe_ebp
    pushfl
    popl probe_flags

    movl probe_saved_esp, %esp
    movl probe_call, %edx
    movl probe_esp_after, %ecx
    movl %ecx, 20(%edx)             /* espAfterReturn */
    movl probe_ebx, %ecx
    movl %ecx, 24(%edx)
    movl probe_esi, %ecx
    movl %ecx, 28(%edx)
    movl probe_edi, %ecx
    movl %ecx, 32(%edx)
    movl probe_ebp, %ecx
    movl %ecx, 36(%edx)
    movl probe_flags, %ecx
    movl %ecx, 40(%edx)
    movl probe_eax, %eax
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
