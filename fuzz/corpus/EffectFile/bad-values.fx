parameter float4 Tint 1 2 3 4 5
texture Picture 9
