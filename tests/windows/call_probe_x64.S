/* soafftProbeCall64: calls a function by the Windows x64 convention with
 * known values in the registers that the callee must keep, and records what
 * the call left in them, the stack pointer after the return and the flags.
 *
 *   void soafftProbeCall64(ProbeCall64 *call);   (see call_probe_x64.h)
 *
 * The probe's own callee-saved registers are saved on its stack and the
 * pointer to `call` in static storage, since no register survives a callee
 * that breaks the convention. */

    .data
    .p2align 4
probe_xmm_values:
    .quad 0x5A5A5A5A5A5A5A00
    .quad 0x5A5A5A5A5A5A5A01
    .quad 0x5A5A5A5A5A5A5A02
    .quad 0x5A5A5A5A5A5A5A03
    .quad 0x5A5A5A5A5A5A5A04
    .quad 0x5A5A5A5A5A5A5A05
    .quad 0x5A5A5A5A5A5A5A06
    .quad 0x5A5A5A5A5A5A5A07
    .quad 0x5A5A5A5A5A5A5A08
    .quad 0x5A5A5A5A5A5A5A09
    .quad 0x5A5A5A5A5A5A5A0A
    .quad 0x5A5A5A5A5A5A5A0B
    .quad 0x5A5A5A5A5A5A5A0C
    .quad 0x5A5A5A5A5A5A5A0D
    .quad 0x5A5A5A5A5A5A5A0E
    .quad 0x5A5A5A5A5A5A5A0F
    .quad 0x5A5A5A5A5A5A5A10
    .quad 0x5A5A5A5A5A5A5A11
    .quad 0x5A5A5A5A5A5A5A12
    .quad 0x5A5A5A5A5A5A5A13
probe_call:      .quad 0
probe_saved_rsp: .quad 0

    .text
    .globl soafftProbeCall64
    .p2align 4
soafftProbeCall64:
    pushq %rbp
    pushq %rbx
    pushq %rsi
    pushq %rdi
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $168, %rsp                /* 10 xmm registers; RSP back on 16 bytes */
    movdqu %xmm6, 0(%rsp)
    movdqu %xmm7, 16(%rsp)
    movdqu %xmm8, 32(%rsp)
    movdqu %xmm9, 48(%rsp)
    movdqu %xmm10, 64(%rsp)
    movdqu %xmm11, 80(%rsp)
    movdqu %xmm12, 96(%rsp)
    movdqu %xmm13, 112(%rsp)
    movdqu %xmm14, 128(%rsp)
    movdqu %xmm15, 144(%rsp)
    movq %rcx, probe_call(%rip)
    movq %rsp, probe_saved_rsp(%rip)

    /* 96 bytes: home space and up to 8 stack arguments; every argument is
     * stored at 8 * index, the first four then loaded into registers. */
    subq $96, %rsp
    movq 8(%rcx), %rdx              /* arguments */
    movq 16(%rcx), %r8              /* argumentCount */
    xorl %r9d, %r9d
1:  cmpq %r8, %r9
    jae 2f
    movq (%rdx,%r9,8), %rax
    movq %rax, (%rsp,%r9,8)
    incq %r9
    jmp 1b
2:  movq %rsp, 24(%rcx)             /* rspAtCall */
    movq 0(%rcx), %r11              /* function */
    movq 0(%rsp), %rcx
    movq 8(%rsp), %rdx
    movq 16(%rsp), %r8
    movq 24(%rsp), %r9
    movabsq $0xB1B2B3B4B5B6B7B8, %rbx
    movabsq $0xE1E2E3E4E5E6E7E8, %rbp
    movabsq $0x5152535455565758, %rsi
    movabsq $0xD1D2D3D4D5D6D7D8, %rdi
    movabsq $0xC1C2C3C4C5C6C7C8, %r12
    movabsq $0xC9CACBCCCDCECFC0, %r13
    movabsq $0xA1A2A3A4A5A6A7A8, %r14
    movabsq $0xA9AAABACADAEAFA0, %r15
    movdqa probe_xmm_values+0(%rip), %xmm6
    movdqa probe_xmm_values+16(%rip), %xmm7
    movdqa probe_xmm_values+32(%rip), %xmm8
    movdqa probe_xmm_values+48(%rip), %xmm9
    movdqa probe_xmm_values+64(%rip), %xmm10
    movdqa probe_xmm_values+80(%rip), %xmm11
    movdqa probe_xmm_values+96(%rip), %xmm12
    movdqa probe_xmm_values+112(%rip), %xmm13
    movdqa probe_xmm_values+128(%rip), %xmm14
    movdqa probe_xmm_values+144(%rip), %xmm15
    cld
    call *%r11

    movq probe_call(%rip), %r11
    movq %rsp, 32(%r11)             /* rspAfterReturn */
    movq %rax, 272(%r11)            /* result */
    movq %rbx, 40(%r11)
    movq %rbp, 48(%r11)
    movq %rsi, 56(%r11)
    movq %rdi, 64(%r11)
    movq %r12, 72(%r11)
    movq %r13, 80(%r11)
    movq %r14, 88(%r11)
    movq %r15, 96(%r11)
    movdqu %xmm6, 104(%r11)
    movdqu %xmm7, 120(%r11)
    movdqu %xmm8, 136(%r11)
    movdqu %xmm9, 152(%r11)
    movdqu %xmm10, 168(%r11)
    movdqu %xmm11, 184(%r11)
    movdqu %xmm12, 200(%r11)
    movdqu %xmm13, 216(%r11)
    movdqu %xmm14, 232(%r11)
    movdqu %xmm15, 248(%r11)
    movq probe_saved_rsp(%rip), %rsp
    pushfq
    popq %rax
    movq %rax, 264(%r11)            /* rflags */
    cld

    movdqu 0(%rsp), %xmm6
    movdqu 16(%rsp), %xmm7
    movdqu 32(%rsp), %xmm8
    movdqu 48(%rsp), %xmm9
    movdqu 64(%rsp), %xmm10
    movdqu 80(%rsp), %xmm11
    movdqu 96(%rsp), %xmm12
    movdqu 112(%rsp), %xmm13
    movdqu 128(%rsp), %xmm14
    movdqu 144(%rsp), %xmm15
    addq $168, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rdi
    popq %rsi
    popq %rbx
    popq %rbp
    ret

/* soafftProbeClobber: breaks the convention on purpose (RBX, XMM9 and the
 * direction flag), for the probe's own test. */
    .globl soafftProbeClobber
    .p2align 4
soafftProbeClobber:
    xorl %ebx, %ebx
    pxor %xmm9, %xmm9
    std
    ret
